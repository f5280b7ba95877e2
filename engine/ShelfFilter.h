#pragma once

#include "engine/Float4.h"
#include "engine/InstructionSets.h"

// Coefficients of a biquad, already divided by a0.
struct ShelfCoefficients
{
    float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;

    // The cookbook high shelf with Q = 0.5: sinW0 and cosW0 describe the corner frequency
    // (w0 = 2 pi fc / fs), `gain` is the linear gain above the corner. A gain of 1 gives an
    // identity filter.
    static ShelfCoefficients highShelf (double sinW0, double cosW0, float gain) noexcept;
};

// High shelves that darken the far side's high band, one per lane, run side by side in transposed
// direct form II: the chain uses lane 0 for the left output and lane 1 for the right. Outputs
// within 1e-8 of zero are flushed to exactly zero so that a decaying tail never reaches subnormal
// numbers.
class ShelfFilter
{
public:
    // Each coefficient holds one value per lane.
    struct LaneCoefficients
    {
        Float4 b0 {}, b1 {}, b2 {}, a1 {}, a2 {};

        // The high shelves of lanes 0 and 1 for one corner, each with its own gain, computed side
        // by side (lanes 2 and 3 zero).
        static LaneCoefficients highShelves (double sinW0, double cosW0, float gain0, float gain1) noexcept;

        void setLane (int lane, const ShelfCoefficients& c) noexcept
        {
            b0[lane] = c.b0;
            b1[lane] = c.b1;
            b2[lane] = c.b2;
            a1[lane] = c.a1;
            a2[lane] = c.a2;
        }
    };

    void setHighShelf (int lane, double sinW0, double cosW0, float gain) noexcept
    {
        coefficients.setLane (lane, ShelfCoefficients::highShelf (sinW0, cosW0, gain));
    }

    Float4 process (Float4 x) noexcept { return process (x, coefficients); }

    // Runs one sample with the given coefficients instead of the stored ones.
    Float4 process (Float4 x, const LaneCoefficients& c) noexcept
    {
        const Float4 y = flushTiny (c.b0 * x + z1);
        z1 = c.b1 * x - c.a1 * y + z2;
        z2 = c.b2 * x - c.a2 * y;
        return y;
    }

    // Zero in the lanes where |y| <= flushThreshold, y elsewhere. Audio falls on either side at
    // random, so this is a bit mask rather than a conditional jump that the processor would
    // mispredict about half the time.
    static Float4 flushTiny (Float4 y) noexcept
    {
        return select (absolute (y) > broadcast (flushThreshold), y, Float4 {});
    }

    void clearState() noexcept { z1 = z2 = Float4 {}; }

    bool stateIsFinite() const noexcept { return allFinite (z1) && allFinite (z2); }

    static constexpr float flushThreshold = 1.0e-8f;

    LaneCoefficients coefficients;
    Float4 z1 {}, z2 {};
};

TOVI_INLINE_INTO_CALLER ShelfFilter::LaneCoefficients ShelfFilter::LaneCoefficients::highShelves (double sinW0, double cosW0, float gain0,
                                                                         float gain1) noexcept
{
    // Amplitudes (the shelf's gain is a squared) in single precision, then everything in double
    // precision. A gain of 1 gives exactly 1 for both roots, and an identity filter.
    const Float4 amplitudes = squareRoot (Float4 { gain0, gain1, gain0, gain1 });
    const Double2 a = __builtin_convertvector (__builtin_shufflevector (amplitudes, amplitudes, 0, 1), Double2);
    const Double2 sqrtA = squareRoot (a);
    const double alpha = sinW0;                                 // sin(w0) / (2 Q) with Q = 0.5
    const Double2 twoSqrtAAlpha = 2.0 * sqrtA * alpha;
    const Double2 aPlus1 = a + 1.0;
    const Double2 aMinus1 = a - 1.0;

    // One division serves all five coefficients.
    const Double2 inverseA0 = 1.0 / (aPlus1 - aMinus1 * cosW0 + twoSqrtAAlpha);

    LaneCoefficients c;
    c.b0 = toFloatLanes (a * (aPlus1 + aMinus1 * cosW0 + twoSqrtAAlpha) * inverseA0);
    c.b1 = toFloatLanes (-2.0 * a * (aMinus1 + aPlus1 * cosW0) * inverseA0);
    c.b2 = toFloatLanes (a * (aPlus1 + aMinus1 * cosW0 - twoSqrtAAlpha) * inverseA0);
    c.a1 = toFloatLanes (2.0 * (aMinus1 - aPlus1 * cosW0) * inverseA0);
    c.a2 = toFloatLanes ((aPlus1 - aMinus1 * cosW0 - twoSqrtAAlpha) * inverseA0);
    return c;
}
