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

// The cookbook high shelf with Q = 0.5 for several shelves at once, in double precision: lane i
// of every field belongs to the shelf with sin(w0), cos(w0) and amplitude (the square root of its
// gain above the corner) in lane i of the arguments. `sqrtAmplitude` is the square root of
// `amplitude`.
template <typename Doubles>
struct HighShelfLanes
{
    Doubles b0, b1, b2, a1, a2;

    TOVI_INLINE_INTO_CALLER static HighShelfLanes compute (const Doubles& sinW0, const Doubles& cosW0,
                                                           const Doubles& amplitude, const Doubles& sqrtAmplitude) noexcept
    {
        const Doubles a = amplitude;
        const Doubles twoSqrtAAlpha = 2.0 * sqrtAmplitude * sinW0;   // alpha = sin(w0) / (2 Q)
        const Doubles aPlus1 = a + 1.0;
        const Doubles aMinus1 = a - 1.0;

        // One division serves all five coefficients.
        const Doubles inverseA0 = 1.0 / (aPlus1 - aMinus1 * cosW0 + twoSqrtAAlpha);

        return { a * (aPlus1 + aMinus1 * cosW0 + twoSqrtAAlpha) * inverseA0,
                 -2.0 * a * (aMinus1 + aPlus1 * cosW0) * inverseA0,
                 a * (aPlus1 + aMinus1 * cosW0 - twoSqrtAAlpha) * inverseA0,
                 2.0 * (aMinus1 - aPlus1 * cosW0) * inverseA0,
                 (aPlus1 - aMinus1 * cosW0 - twoSqrtAAlpha) * inverseA0 };
    }
};

TOVI_INLINE_INTO_CALLER ShelfFilter::LaneCoefficients ShelfFilter::LaneCoefficients::highShelves (double sinW0, double cosW0, float gain0,
                                                                         float gain1) noexcept
{
    // Amplitudes (the shelf's gain is a squared) in single precision, everything else in double
    // precision. A gain of 1 gives exactly 1 for both roots, and an identity filter.
    const Float4 amplitudes = squareRoot (Float4 { gain0, gain1, gain0, gain1 });
    const Double2 a = __builtin_convertvector (__builtin_shufflevector (amplitudes, amplitudes, 0, 1), Double2);
    const auto lanes = HighShelfLanes<Double2>::compute (Double2 { sinW0, sinW0 }, Double2 { cosW0, cosW0 }, a, squareRoot (a));

    LaneCoefficients c;
    c.b0 = toFloatLanes (lanes.b0);
    c.b1 = toFloatLanes (lanes.b1);
    c.b2 = toFloatLanes (lanes.b2);
    c.a1 = toFloatLanes (lanes.a1);
    c.a2 = toFloatLanes (lanes.a2);
    return c;
}
