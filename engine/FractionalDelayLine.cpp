#include "engine/FractionalDelayLine.h"

#include <algorithm>

FractionalDelayLine::FractionalDelayLine (int32_t capacitySamples)
    : capacity (capacitySamples),
      buffer ((std::size_t) capacitySamples, 0.0f)
{
}

void FractionalDelayLine::reset (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    writeIndex = 0;
    std::fill (buffer.begin(), buffer.end(), 0.0f);
}
