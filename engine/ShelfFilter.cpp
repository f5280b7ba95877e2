#include "engine/ShelfFilter.h"

#include <cmath>

namespace
{
    // The two lanes rounded to float, in lanes 0 and 1 (lanes 2 and 3 zero).
    Float4 toFloatLanes (Double2 x) noexcept
    {
#if defined (__SSE2__)
        return (Float4) _mm_cvtpd_ps ((__m128d) x);
#else
        return Float4 { (float) x[0], (float) x[1], 0.0f, 0.0f };
#endif
    }
}

ShelfFilter::LaneCoefficients ShelfFilter::LaneCoefficients::highShelves (double sinW0, double cosW0, float gain0,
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

ShelfCoefficients ShelfCoefficients::highShelf (double sinW0, double cosW0, float gain) noexcept
{
    const auto lanes = ShelfFilter::LaneCoefficients::highShelves (sinW0, cosW0, gain, gain);
    return { lanes.b0[0], lanes.b1[0], lanes.b2[0], lanes.a1[0], lanes.a2[0] };
}
