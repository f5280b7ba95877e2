/*
 * Allocates the mirrored buffer of 2 * capacity frames once; reset zeroes it and rewinds the write
 * position.
 */
#include "engine/FractionalDelayLine.h"

#include <algorithm>

FractionalDelayLine::FractionalDelayLine (int32_t capacityFrames)
    : capacity (capacityFrames),
      frames (2 * (std::size_t) capacityFrames)
{
}

void FractionalDelayLine::reset (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    writeIndex = 0;
    std::fill (frames.begin(), frames.end(), Frame {});
}
