#pragma once

#include "engine/Float4.h"

// Coefficients of one second-order Butterworth section (Q = 1/sqrt 2), bilinear transform with
// prewarping. Low-pass and high-pass sections at the same cutoff share the feedback coefficients
// and differ in their output gain and middle numerator tap, so one tangent serves all of them.
struct CrossoverCoefficients
{
    float c1 = 0.0f;        // feedback of the previous state
    float c2 = 0.0f;        // feedback of the state before that
    float lowpassGain = 0.0f;
    float highpassGain = 0.0f;

    static CrossoverCoefficients forCutoff (float cutoffHz, float sampleRate) noexcept;
};

// One second-order section of the crossover, run on four lanes at once in direct form II.
// Two low-pass sections in series give the fourth-order Linkwitz-Riley low band, two high-pass
// sections the high band; low plus high is an all-pass.
class CrossoverSection
{
public:
    enum class Type { lowpass, highpass };

    explicit CrossoverSection (Type type) noexcept;

    void setSampleRate (float sampleRate) noexcept;
    void setCutoff (float cutoffHz) noexcept;
    void setCoefficients (float cutoffHz, const CrossoverCoefficients& coefficients) noexcept;
    void clearState() noexcept;

    Float4 process (Float4 input) noexcept { return process (input, c1, c2, g); }

    // Runs one sample with the given coefficients instead of the stored ones.
    Float4 process (Float4 input, Float4 feedback1, Float4 feedback2, Float4 gain) noexcept
    {
        w = input + feedback1 * s1 + feedback2 * s2;
        const Float4 output = gain * (w + m1 * s1 + s2);
        s2 = s1;
        s1 = w;
        return output;
    }

    // Runs one sample with coefficients computed for this section's type.
    Float4 process (Float4 input, const CrossoverCoefficients& coefficients) noexcept
    {
        return process (input, broadcast (coefficients.c1), broadcast (coefficients.c2),
                        broadcast (type == Type::lowpass ? coefficients.lowpassGain : coefficients.highpassGain));
    }

    Type type;

    // State.
    Float4 w {}, s1 {}, s2 {};

    // Coefficients, the same in every lane.
    Float4 c1 {}, c2 {}, g {}, m1 {};
    Float4 sampleRate {};
    Float4 cutoff {};
};
