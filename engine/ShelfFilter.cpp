#include "engine/ShelfFilter.h"

#include <cmath>

void ShelfFilter::setHighShelf (double sinW0, double cosW0, float gain) noexcept
{
    const float a = std::sqrt (gain);      // amplitude: the shelf's gain is a squared
    const double alpha = sinW0;            // sin(w0) / (2 Q) with Q = 0.5
    const double twoSqrtAAlpha = 2.0 * std::sqrt ((double) a) * alpha;
    const double aPlus1 = (double) a + 1.0;
    const double aMinus1 = (double) a - 1.0;

    const double a0 = aPlus1 - aMinus1 * cosW0 + twoSqrtAAlpha;

    b0 = (float) (a * (aPlus1 + aMinus1 * cosW0 + twoSqrtAAlpha) / a0);
    b1 = (float) (-2.0 * a * (aMinus1 + aPlus1 * cosW0) / a0);
    b2 = (float) (a * (aPlus1 + aMinus1 * cosW0 - twoSqrtAAlpha) / a0);
    a1 = (float) (2.0 * (aMinus1 - aPlus1 * cosW0) / a0);
    a2 = (float) ((aPlus1 - aMinus1 * cosW0 - twoSqrtAAlpha) / a0);
}
