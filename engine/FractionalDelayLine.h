#pragma once

#include "engine/Float4.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Delay lines for the left and the right channel, with linear interpolation between samples, for
// delays of a fraction of a sample up to a few milliseconds. Each channel has its own delay; the
// two share one write position and one buffer of (left, right) frames, so one store writes both.
//
// The buffer holds every frame twice, at its position and one capacity further on. A read then
// never wraps around the end: the frame `back` samples before the write position is always at
// writeIndex + capacity - back. The buffer is allocated once, at construction.
class FractionalDelayLine
{
public:
    static constexpr int32_t defaultCapacity = 32000;

    explicit FractionalDelayLine (int32_t capacityFrames = defaultCapacity);

    // Where one channel's delay reads, relative to the write position: how many samples back its
    // two neighbours lie and the weight of the newer one. It depends only on the delay, so it is
    // worked out when the delay changes rather than for every sample.
    struct Tap
    {
        int32_t olderBack = 0;   // the older neighbour is this many samples back
        int32_t newerBack = 0;   // the newer neighbour is this many samples back
        float frac = 0.0f;       // weight of the newer neighbour
    };

    // The tap for a delay in milliseconds. A delay of exactly zero reads the sample just written,
    // with a weight of zero for its (identical) neighbour, so the input passes unchanged. Delays
    // beyond the buffer are held just inside it.
    Tap tapFor (double delayMs) const noexcept
    {
        if (delayMs == 0.0)
            return {};

        // The sample position is writeIndex - delay: its older neighbour lies ceil(delay)
        // samples back, and the newer one is weighted by how close the position lies to it.
        const double largest = (double) capacity - 2.0;
        double delay = delayMs * 0.001 * sampleRate;
        delay = delay < largest ? delay : largest;
        auto back = (int32_t) delay;
        back += (double) back < delay ? 1 : 0;
        return { back, back - 1, (float) ((double) back - delay) };
    }

    // The taps of both channels, laid out for the per-sample read.
    struct Taps
    {
        int32_t olderBack[2] {}, newerBack[2] {};   // [0] left, [1] right
        Float4 olderWeight {}, newerWeight {};      // lane 0 left, lane 1 right

        static Taps of (const Tap& left, const Tap& right) noexcept
        {
            Taps taps;
            taps.olderBack[0] = left.olderBack;
            taps.olderBack[1] = right.olderBack;
            taps.newerBack[0] = left.newerBack;
            taps.newerBack[1] = right.newerBack;
            taps.olderWeight = Float4 { 1.0f - left.frac, 1.0f - right.frac, 0.0f, 0.0f };
            taps.newerWeight = Float4 { left.frac, right.frac, 0.0f, 0.0f };
            return taps;
        }
    };

    struct Frame
    {
        float left = 0.0f, right = 0.0f;
    };

    // What processing a sample reads and changes, small enough to stay in registers while a run
    // of samples is processed: take a cursor, process, then store its writeIndex back.
    struct Cursor
    {
        Frame* frames;
        int32_t capacity;
        int32_t writeIndex;

        // Writes lanes 0 (left) and 1 (right) of `x` and returns, in the same lanes, each
        // channel's signal as its tap describes it.
        Float4 process (Float4 x, const Taps& taps) noexcept
        {
            const Frame frame { x[0], x[1] };
            frames[writeIndex] = frame;
            frames[writeIndex + capacity] = frame;

            const Frame* history = frames + writeIndex + capacity;
            const Float4 older { history[-taps.olderBack[0]].left, history[-taps.olderBack[1]].right, 0.0f, 0.0f };
            const Float4 newer { history[-taps.newerBack[0]].left, history[-taps.newerBack[1]].right, 0.0f, 0.0f };

            writeIndex = writeIndex + 1 < capacity ? writeIndex + 1 : 0;
            return taps.olderWeight * older + taps.newerWeight * newer;
        }
    };

    Cursor cursor() noexcept { return { frames.data(), capacity, writeIndex }; }

    // Writes one frame and returns the two channels delayed by their own delays, in
    // milliseconds. A delay of exactly zero passes the channel straight through.
    Frame process (Frame x, double leftDelayMs, double rightDelayMs) noexcept
    {
        auto c = cursor();
        const Float4 y = c.process (Float4 { x.left, x.right, 0.0f, 0.0f },
                                    Taps::of (tapFor (leftDelayMs), tapFor (rightDelayMs)));
        writeIndex = c.writeIndex;
        return { y[0], y[1] };
    }

    // Forgets all history and restarts at the beginning of the buffer.
    void reset (double newSampleRate) noexcept;

    const int32_t capacity;
    std::vector<Frame> frames;   // 2 * capacity frames: each frame at its position and one capacity on
    double sampleRate = 44100.0;
    int32_t writeIndex = 0;
};
