#pragma once

// High shelf that darkens the far side's high band (a cookbook biquad with Q = 0.5), run in
// transposed direct form II. Outputs within 1e-8 of zero are flushed to exactly zero so that a
// decaying tail never reaches subnormal numbers.
class ShelfFilter
{
public:
    // sinW0 and cosW0 describe the corner frequency (w0 = 2 pi fc / fs); `gain` is the linear gain
    // above the corner. A gain of 1 makes the filter an identity.
    void setHighShelf (double sinW0, double cosW0, float gain) noexcept;

    float process (float x) noexcept
    {
        float y = b0 * x + z1;

        if (y >= -flushThreshold && y <= flushThreshold)
            y = 0.0f;

        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }

    void clearState() noexcept { z1 = z2 = 0.0f; }
    void clearCoefficients() noexcept { b0 = b1 = b2 = a1 = a2 = 0.0f; }

    static constexpr float flushThreshold = 1.0e-8f;

    // Coefficients, already divided by a0.
    float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;

    // State.
    float z1 = 0.0f, z2 = 0.0f;
};
