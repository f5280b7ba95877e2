#include "engine/CrossoverSection.h"

#include <cmath>

namespace
{
    constexpr float pi = 3.14159265358979323846f;
    const float sqrt2 = 2.0f * std::sin (3.0f * pi / 4.0f);

    Int4 lowpassLanes (CrossoverSection::Type type) noexcept
    {
        switch (type)
        {
            case CrossoverSection::Type::lowpass:    return broadcastInt (-1);
            case CrossoverSection::Type::highpass:   return broadcastInt (0);
            case CrossoverSection::Type::lowAndHigh: return Int4 { -1, -1, 0, 0 };
        }
        return broadcastInt (0);
    }
}

CrossoverCoefficients CrossoverCoefficients::forCutoff (float cutoffHz, float sampleRate) noexcept
{
    const float k = std::tan (pi * cutoffHz / sampleRate);
    const float kSquared = k * k;
    const float d = kSquared + sqrt2 * k + 1.0f;

    CrossoverCoefficients result;
    result.c1 = 2.0f * (1.0f - kSquared) / d;
    result.c2 = -(kSquared - sqrt2 * k + 1.0f) / d;
    result.lowpassGain = kSquared / d;
    result.highpassGain = 1.0f / d;
    return result;
}

CrossoverSection::CrossoverSection (Type sectionType) noexcept
    : isLowpass (lowpassLanes (sectionType)),
      m1 (select (isLowpass, broadcast (2.0f), broadcast (-2.0f)))
{
    setSampleRate (44100.0f);
}

void CrossoverSection::setSampleRate (float newSampleRate) noexcept
{
    sampleRate = broadcast (newSampleRate);
}

void CrossoverSection::setCutoff (float cutoffHz) noexcept
{
    setCoefficients (cutoffHz, CrossoverCoefficients::forCutoff (cutoffHz, sampleRate[0]));
}

void CrossoverSection::setCoefficients (float cutoffHz, const CrossoverCoefficients& coefficients) noexcept
{
    cutoff = broadcast (cutoffHz);
    c1 = broadcast (coefficients.c1);
    c2 = broadcast (coefficients.c2);
    g = laneGains (coefficients);
}

void CrossoverSection::clearState() noexcept
{
    w = Float4 {};
    s1 = Float4 {};
    s2 = Float4 {};
}
