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

// Second-order sections of the crossover, four lanes at once, in direct form II. Two sections in
// series give a fourth-order Linkwitz-Riley band: two low-pass sections the low band, two
// high-pass sections the high band; low plus high is an all-pass.
//
// A lowAndHigh section runs the low-pass of both channels in lanes 0 and 1 and the high-pass of
// both channels in lanes 2 and 3, so one section does the work of four single-channel ones.
class CrossoverSection
{
public:
    enum class Type
    {
        lowpass,     // every lane low-pass
        highpass,    // every lane high-pass
        lowAndHigh   // lanes 0 and 1 low-pass, lanes 2 and 3 high-pass
    };

    explicit CrossoverSection (Type type) noexcept;

    void setSampleRate (float sampleRate) noexcept;
    void setCutoff (float cutoffHz) noexcept;
    void setCoefficients (float cutoffHz, const CrossoverCoefficients& coefficients) noexcept;
    void clearState() noexcept;

    // The output gain of each lane for these coefficients.
    Float4 laneGains (const CrossoverCoefficients& coefficients) const noexcept
    {
        return select (isLowpass, broadcast (coefficients.lowpassGain), broadcast (coefficients.highpassGain));
    }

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

    // True when every lane's state is finite.
    bool stateIsFinite() const noexcept { return allFinite (s1) && allFinite (s2); }

    Int4 isLowpass;   // all bits set in the low-pass lanes

    // State.
    Float4 w {}, s1 {}, s2 {};

    // Coefficients: c1, c2, sampleRate and cutoff are the same in every lane.
    Float4 c1 {}, c2 {}, g {}, m1 {};
    Float4 sampleRate {};
    Float4 cutoff {};
};
