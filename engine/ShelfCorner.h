#pragma once

#include <cmath>

// Sine and cosine of the shelf's corner, w0 = 2 pi fc / fs, for the shelf coefficients.
//
// While Rolloff glides, w0 moves by small steps every sample. Rotating the previous sine and
// cosine by the step (its own sine and cosine from a short series) costs a few multiplications
// instead of a fresh evaluation; the result agrees with one to within a few units of the last
// place of a double, far below the float precision of the coefficients. A fresh evaluation for
// large steps, after every `rotationsBetweenEvaluations` rotations and whenever the owner asks
// keeps rounding from building up.
class ShelfCorner
{
public:
    void setExactly (double newW0) noexcept
    {
        rotations = 0;
        w0 = newW0;
        sinW0 = std::sin (newW0);
        cosW0 = std::cos (newW0);
    }

    void moveTo (double newW0) noexcept
    {
        const double d = newW0 - w0;

        if (! (std::abs (d) <= largestRotation) || ++rotations > rotationsBetweenEvaluations)
        {
            setExactly (newW0);
            return;
        }

        // The series of sin d and cos d, with the divisions by constants written as products:
        // a division would be the slowest step of a glide's sample.
        constexpr double sixth = 1.0 / 6.0, twentieth = 1.0 / 20.0, twelfth = 1.0 / 12.0, thirtieth = 1.0 / 30.0;
        const double d2 = d * d;
        const double sinD = d * (1.0 - d2 * sixth * (1.0 - d2 * twentieth));
        const double cosD = 1.0 - d2 * 0.5 * (1.0 - d2 * twelfth * (1.0 - d2 * thirtieth));
        const double s = sinW0 * cosD + cosW0 * sinD;
        const double c = cosW0 * cosD - sinW0 * sinD;
        sinW0 = s;
        cosW0 = c;
        w0 = newW0;
    }

    // Steps up to this size (radians) are rotated; the series above is exact to double
    // precision well beyond it.
    static constexpr double largestRotation = 2.0e-3;

    // Rounding grows by a few units of the last place of a double per rotation at most.
    static constexpr int rotationsBetweenEvaluations = 512;

    double w0 = 0.0, sinW0 = 0.0, cosW0 = 1.0;
    int rotations = 0;   // since the last fresh evaluation
};
