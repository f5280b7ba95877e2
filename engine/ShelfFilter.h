#pragma once

// Coefficients of a biquad, already divided by a0.
struct ShelfCoefficients
{
    float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;

    // The cookbook high shelf with Q = 0.5: sinW0 and cosW0 describe the corner frequency
    // (w0 = 2 pi fc / fs), `gain` is the linear gain above the corner. A gain of 1 gives an
    // identity filter.
    static ShelfCoefficients highShelf (double sinW0, double cosW0, float gain) noexcept;
};

// High shelf that darkens the far side's high band, run in transposed direct form II. Outputs
// within 1e-8 of zero are flushed to exactly zero so that a decaying tail never reaches subnormal
// numbers.
class ShelfFilter
{
public:
    void setHighShelf (double sinW0, double cosW0, float gain) noexcept
    {
        coefficients = ShelfCoefficients::highShelf (sinW0, cosW0, gain);
    }

    float process (float x) noexcept { return process (x, coefficients); }

    // Runs one sample with the given coefficients instead of the stored ones.
    float process (float x, const ShelfCoefficients& c) noexcept
    {
        float y = c.b0 * x + z1;

        if (y >= -flushThreshold && y <= flushThreshold)
            y = 0.0f;

        z1 = c.b1 * x - c.a1 * y + z2;
        z2 = c.b2 * x - c.a2 * y;
        return y;
    }

    void clearState() noexcept { z1 = z2 = 0.0f; }

    static constexpr float flushThreshold = 1.0e-8f;

    ShelfCoefficients coefficients;
    float z1 = 0.0f, z2 = 0.0f;
};
