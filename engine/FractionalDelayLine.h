#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A delay line with linear interpolation between samples, for delays of a fraction of a sample
// up to a few milliseconds. The buffer is allocated once, at construction.
class FractionalDelayLine
{
public:
    static constexpr int32_t defaultCapacity = 32000;

    explicit FractionalDelayLine (int32_t capacitySamples = defaultCapacity);

    // Writes `x` and returns the signal from `delayMs` milliseconds ago. A delay of exactly zero
    // passes the input straight through.
    float process (float x, double delayMs) noexcept
    {
        buffer[(std::size_t) writeIndex] = x;
        float output = x;

        if (delayMs != 0.0)
            output = readDelayed (delayMs * 0.001 * sampleRate);

        writeIndex = writeIndex + 1 < capacity ? writeIndex + 1 : 0;
        return output;
    }

    // Forgets all history and restarts at the beginning of the buffer.
    void reset (double newSampleRate) noexcept;

    const int32_t capacity;
    std::vector<float> buffer;
    double sampleRate = 44100.0;
    int32_t writeIndex = 0;

private:
    float readDelayed (double delaySamples) const noexcept
    {
        // Positions wrap around the circular buffer. Both sums below stay within [0, 2 capacity),
        // where subtracting the capacity once is exactly the floating-point remainder.
        const double cap = (double) capacity;
        delaySamples = delaySamples < cap - 2.0 ? delaySamples : cap - 2.0;

        double position = (double) writeIndex - delaySamples + cap;
        position = position >= cap ? position - cap : position;

        const double floorPosition = (double) (int32_t) position;
        const auto i0 = (int32_t) floorPosition;
        double next = position + 1.0;
        next = next >= cap ? next - cap : next;
        const auto i1 = (int32_t) next;
        const auto frac = (float) (position - floorPosition);

        return (1.0f - frac) * buffer[(std::size_t) i0] + frac * buffer[(std::size_t) i1];
    }
};
