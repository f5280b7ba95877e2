/*
 * Sets up a CrossoverSection: the constructor fixes which lanes are low-pass and their middle
 * numerator tap, and the setters load feedback coefficients shared by every lane plus a gain
 * chosen per lane.
 */
#include "engine/CrossoverSection.h"

namespace
{
    Int4 lowpassLanes (CrossoverSection::Type type) noexcept
    {
        switch (type)
        {
            // -1 has every bit set, the mask form select expects.
            case CrossoverSection::Type::lowpass:    return broadcastInt (-1);
            case CrossoverSection::Type::highpass:   return broadcastInt (0);
            case CrossoverSection::Type::lowAndHigh: return Int4 { -1, -1, 0, 0 };
        }
        // Reached only for a value outside the enumerators; every lane is then high-pass.
        return broadcastInt (0);
    }
}

CrossoverSection::CrossoverSection (Type sectionType) noexcept
    : isLowpass (lowpassLanes (sectionType)),
      m1 (select (isLowpass, broadcast (2.0f), broadcast (-2.0f)))
{
    // Gives setCutoff a sample rate before any setSampleRate call.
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
    // Only the gain differs between low-pass and high-pass lanes.
    g = laneGains (coefficients, lane);
}

void CrossoverSection::clearState() noexcept
{
    w = Float4 {};
    s1 = Float4 {};
    s2 = Float4 {};
}
