/*
 * Builds one biquad high shelf by running the two-lane shelf computation and keeping lane 0.
 */
#include "engine/ShelfFilter.h"

#include <cmath>

ShelfCoefficients ShelfCoefficients::highShelf (double sinW0, double cosW0, float gain) noexcept
{
    const auto lanes = ShelfFilter::LaneCoefficients::highShelves (sinW0, cosW0, gain, gain);
    // Lane 1 holds the same shelf, since both lanes were given the same gain.
    return { lanes.b0[0], lanes.b1[0], lanes.b2[0], lanes.a1[0], lanes.a2[0] };
}
