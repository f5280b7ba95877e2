#pragma once

#include "engine/Float4.h"
#include "engine/InstructionSets.h"

#include <cmath>

// Coefficients of second-order Butterworth sections (Q = 1/sqrt 2), bilinear transform with
// prewarping, for four cutoffs at once: lane i holds the coefficients for the cutoff in lane i.
// Low-pass and high-pass sections at the same cutoff share the feedback coefficients and differ
// in their output gain and middle numerator tap, so one tangent serves all of them.
struct CrossoverCoefficients
{
    Float4 c1 {};        // feedback of the previous state
    Float4 c2 {};        // feedback of the state before that
    Float4 lowpassGain {};
    Float4 highpassGain {};

    // `cutoffHz` from 0 to a tenth of `sampleRate` (the crossover spans 50 to 1050 Hz, at 44100 Hz
    // and above).
    static CrossoverCoefficients forCutoffs (Float4 cutoffHz, float sampleRate) noexcept;

    static constexpr float pi = 3.14159265358979323846f;
    static inline const float sqrt2 = 2.0f * std::sin (3.0f * pi / 4.0f);   // 1.4142135

    // tan x for 0 <= x <= 0.32, accurate to float precision: the prewarping tangent of cutoffs up
    // to a tenth of the sample rate.
    static Float4 tangent (Float4 x) noexcept;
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
    // Takes the coefficients in lane `lane` of `coefficients`, computed for `cutoffHz`.
    void setCoefficients (float cutoffHz, const CrossoverCoefficients& coefficients, int lane = 0) noexcept;
    void clearState() noexcept;

    // The output gain of each lane for the coefficients in lane `lane` of `coefficients`.
    Float4 laneGains (const CrossoverCoefficients& coefficients, int lane = 0) const noexcept
    {
        return select (isLowpass, broadcast (coefficients.lowpassGain[lane]), broadcast (coefficients.highpassGain[lane]));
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

TOVI_INLINE_INTO_CALLER Float4 CrossoverCoefficients::tangent (Float4 x) noexcept
{
    // The series in double precision, all four lanes side by side, rounded once to float.
    const Double4 t = __builtin_convertvector (x, Double4);
    const Double4 t2 = t * t;
    const Double4 series = 1.0 / 3.0 + t2 * (2.0 / 15.0 + t2 * (17.0 / 315.0 + t2 * (62.0 / 2835.0 + t2 * (1382.0 / 155925.0
                           + t2 * (21844.0 / 6081075.0 + t2 * (929569.0 / 638512875.0))))));
    return __builtin_convertvector (t + t * t2 * series, Float4);
}

TOVI_INLINE_INTO_CALLER CrossoverCoefficients CrossoverCoefficients::forCutoffs (Float4 cutoffHz, float sampleRate) noexcept
{
    const Float4 k = tangent (CrossoverCoefficients::pi * cutoffHz / sampleRate);
    const Float4 kSquared = k * k;
    const Float4 d = kSquared + CrossoverCoefficients::sqrt2 * k + 1.0f;

    CrossoverCoefficients result;
    result.c1 = 2.0f * (1.0f - kSquared) / d;
    result.c2 = -(kSquared - CrossoverCoefficients::sqrt2 * k + 1.0f) / d;
    result.lowpassGain = kSquared / d;
    result.highpassGain = 1.0f / d;
    return result;
}
