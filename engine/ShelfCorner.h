#pragma once

#include "engine/Float4.h"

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

        const auto step = Rotation<double>::by (d);
        const double s = sinW0 * step.cosD + cosW0 * step.sinD;
        const double c = cosW0 * step.cosD - sinW0 * step.sinD;
        sinW0 = s;
        cosW0 = c;
        w0 = newW0;
    }

    // Four corners at once, for four consecutive samples: each is the current corner rotated by
    // its own step, so the four rotations are independent and run side by side; the last of the
    // four then becomes the current corner. A glide's chain of rotations, one after the other, is
    // thus a quarter as long as with moveTo().
    void moveThrough (const Double4& newW0, Double4& sines, Double4& cosines) noexcept
    {
        const Double4 d = newW0 - w0;
        const bool allSmall = std::abs (d[0]) <= largestRotation && std::abs (d[1]) <= largestRotation
                              && std::abs (d[2]) <= largestRotation && std::abs (d[3]) <= largestRotation;

        if (! allSmall || ++rotations > rotationsBetweenEvaluations)
        {
            for (int i = 0; i < 4; ++i)
            {
                sines[i] = std::sin (newW0[i]);
                cosines[i] = std::cos (newW0[i]);
            }

            rotations = 0;
        }
        else
        {
            const auto step = Rotation<Double4>::by (d);
            sines = sinW0 * step.cosD + cosW0 * step.sinD;
            cosines = cosW0 * step.cosD - sinW0 * step.sinD;
        }

        w0 = newW0[3];
        sinW0 = sines[3];
        cosW0 = cosines[3];
    }

    // Steps up to this size (radians) are rotated; the series below is exact to double precision
    // well beyond it. Four samples of the fastest Rolloff glide move the corner by about 5e-3.
    static constexpr double largestRotation = 1.0e-2;

    // Rounding grows by a few units of the last place of a double per rotation at most.
    static constexpr int rotationsBetweenEvaluations = 512;

    double w0 = 0.0, sinW0 = 0.0, cosW0 = 1.0;
    int rotations = 0;   // since the last fresh evaluation

private:
    // sin d and cos d of a small step d from their series, with the divisions by constants written
    // as products: a division would be the slowest part of a glide's sample. The first term left
    // out is below 2e-18 (d^7 / 5040) for steps up to `largestRotation`.
    template <typename Value>
    struct Rotation
    {
        Value sinD, cosD;

        static Rotation by (const Value& d) noexcept
        {
            constexpr double sixth = 1.0 / 6.0, twentieth = 1.0 / 20.0, twelfth = 1.0 / 12.0, thirtieth = 1.0 / 30.0;
            const Value d2 = d * d;
            return { d * (1.0 - d2 * sixth * (1.0 - d2 * twentieth)),
                     1.0 - d2 * 0.5 * (1.0 - d2 * twelfth * (1.0 - d2 * thirtieth)) };
        }
    };
};
