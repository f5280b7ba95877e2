#include "engine/ShelfFilter.h"

#include <cmath>

ShelfCoefficients ShelfCoefficients::highShelf (double sinW0, double cosW0, float gain) noexcept
{
    // The near side's shelf has unit gain (a = 1), where both roots are exactly 1.
    const float a = gain == 1.0f ? 1.0f : std::sqrt (gain);   // amplitude: the shelf's gain is a squared
    const double sqrtA = gain == 1.0f ? 1.0 : std::sqrt ((double) a);
    const double alpha = sinW0;                                // sin(w0) / (2 Q) with Q = 0.5
    const double twoSqrtAAlpha = 2.0 * sqrtA * alpha;
    const double aPlus1 = (double) a + 1.0;
    const double aMinus1 = (double) a - 1.0;

    // One division serves all five coefficients.
    const double inverseA0 = 1.0 / (aPlus1 - aMinus1 * cosW0 + twoSqrtAAlpha);

    ShelfCoefficients c;
    c.b0 = (float) (a * (aPlus1 + aMinus1 * cosW0 + twoSqrtAAlpha) * inverseA0);
    c.b1 = (float) (-2.0 * a * (aMinus1 + aPlus1 * cosW0) * inverseA0);
    c.b2 = (float) (a * (aPlus1 + aMinus1 * cosW0 - twoSqrtAAlpha) * inverseA0);
    c.a1 = (float) (2.0 * (aMinus1 - aPlus1 * cosW0) * inverseA0);
    c.a2 = (float) ((aPlus1 - aMinus1 * cosW0 - twoSqrtAAlpha) * inverseA0);
    return c;
}
