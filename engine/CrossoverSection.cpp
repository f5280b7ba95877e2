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

Float4 CrossoverCoefficients::tangent (Float4 x) noexcept
{
    const auto half = [] (Double2 t) noexcept
    {
        const Double2 t2 = t * t;
        const Double2 series = 1.0 / 3.0 + t2 * (2.0 / 15.0 + t2 * (17.0 / 315.0 + t2 * (62.0 / 2835.0 + t2 * (1382.0 / 155925.0
                               + t2 * (21844.0 / 6081075.0 + t2 * (929569.0 / 638512875.0))))));
        return t + t * t2 * series;
    };

    const Double2 low = half (__builtin_convertvector (__builtin_shufflevector (x, x, 0, 1), Double2));
    const Double2 high = half (__builtin_convertvector (__builtin_shufflevector (x, x, 2, 3), Double2));
    const Float2 lowRounded = __builtin_convertvector (low, Float2);
    const Float2 highRounded = __builtin_convertvector (high, Float2);
    return __builtin_shufflevector (lowRounded, highRounded, 0, 1, 2, 3);
}

CrossoverCoefficients CrossoverCoefficients::forCutoffs (Float4 cutoffHz, float sampleRate) noexcept
{
    const Float4 k = tangent (pi * cutoffHz / sampleRate);
    const Float4 kSquared = k * k;
    const Float4 d = kSquared + sqrt2 * k + 1.0f;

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
    setCoefficients (cutoffHz, CrossoverCoefficients::forCutoffs (broadcast (cutoffHz), sampleRate[0]));
}

void CrossoverSection::setCoefficients (float cutoffHz, const CrossoverCoefficients& coefficients, int lane) noexcept
{
    cutoff = broadcast (cutoffHz);
    c1 = broadcast (coefficients.c1[lane]);
    c2 = broadcast (coefficients.c2[lane]);
    g = laneGains (coefficients, lane);
}

void CrossoverSection::clearState() noexcept
{
    w = Float4 {};
    s1 = Float4 {};
    s2 = Float4 {};
}
