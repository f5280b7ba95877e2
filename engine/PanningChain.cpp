#include "engine/PanningChain.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr double twoPi = 6.283185307179586476925286766559;
    constexpr double minimumSampleRate = 44100.0;

    // Glide lengths, in samples, for a block whose squared plain Size is `sizeSquared`.
    int32_t panGlideSteps (float sizeSquared, double fs) noexcept
    {
        return (int32_t) ((0.3 * (double) sizeSquared + 0.2) * fs * 0.5);
    }

    int32_t sizeGlideSteps (float sizeSquared, double fs) noexcept
    {
        return (int32_t) ((0.3 * (double) sizeSquared + 0.2) * fs);
    }

    int32_t filterGlideSteps (double fs) noexcept { return (int32_t) (0.05 * fs); }
}

void PanningChain::prepare (double hostSampleRate, const ControlValues& controls) noexcept
{
    sampleRate = std::max (minimumSampleRate, hostSampleRate);

    crossover1.setSampleRate ((float) sampleRate);
    crossover2.setSampleRate ((float) sampleRate);
    clearAudioHistory();

    snapControls (controls);

    correlationSteps = (int32_t) (0.1 * sampleRate);
    lastSettingsValid = false;
}

void PanningChain::clearAudioHistory() noexcept
{
    delays.reset (sampleRate);
    shelves.clearState();
    crossover1.clearState();
    crossover2.clearState();

    correlationSmoother = RampedValue {};
    correlationSmoother.stepsToTarget = 256;
    correlation = 0.0f;
}

void PanningChain::setTargets (const ControlValues& controls) noexcept
{
    const float sizeSquared = controls.size * controls.size;

    panSmoother.setTarget (controls.pan, panGlideSteps (sizeSquared, sampleRate));
    sizeSmoother.setTarget (ControlMapping::largestDelayMs (controls.size), sizeGlideSteps (sizeSquared, sampleRate));
    rolloffSmoother.setTarget (controls.rolloff, filterGlideSteps (sampleRate));
    crossoverSmoother.setTarget (ControlMapping::crossoverHz (controls.crossover), filterGlideSteps (sampleRate));
}

void PanningChain::snapControls (const ControlValues& controls) noexcept
{
    panSmoother.reset (controls.pan);
    sizeSmoother.reset (ControlMapping::largestDelayMs (controls.size));
    rolloffSmoother.reset (controls.rolloff);
    crossoverSmoother.reset (ControlMapping::crossoverHz (controls.crossover));
}

TOVI_INLINE_INTO_CALLER bool PanningChain::computeSettings (SampleSettings* settings, int numSamples) noexcept
{
    // A smoother that is not gliding returns its target for every sample, so a control whose
    // target is the value the settings were last computed for stays where it is.
    const bool panStill = lastSettingsValid && ! panSmoother.isGliding() && panSmoother.target == lastPan;
    const bool sizeStill = lastSettingsValid && ! sizeSmoother.isGliding() && sizeSmoother.target == lastLargestDelayMs;
    const bool rolloffStill = lastSettingsValid && ! rolloffSmoother.isGliding() && rolloffSmoother.target == lastRolloff;
    const bool crossoverStill = lastSettingsValid && ! crossoverSmoother.isGliding()
                                && crossoverSmoother.target == lastCrossoverHz;

    if (panStill && sizeStill && rolloffStill && crossoverStill)
    {
        settings[0] = lastSettings;
        return false;
    }

    // The controls of every sample of the chunk, then what depends on them, one stage at a
    // time: each stage is a short loop that the processor runs several samples at once.
    ChunkControls controls;

    // Local copies keep the smoothers in registers; the members would be stored and reloaded
    // for every sample, right in each glide's chain of additions.
    RampedValue pan = panSmoother, size = sizeSmoother, rolloff = rolloffSmoother, crossover = crossoverSmoother;

    for (int n = 0; n < numSamples; ++n)
    {
        controls.pan[n] = pan.next();
        controls.largestDelayMs[n] = size.next();
        controls.rolloff[n] = rolloff.next();
        controls.crossoverHz[n] = crossover.next();
    }

    // Stages that work on four samples at once read up to the next multiple of four: there each
    // control repeats the chunk's last value.
    for (int n = numSamples; n % 4 != 0; ++n)
    {
        controls.pan[n] = controls.pan[numSamples - 1];
        controls.largestDelayMs[n] = controls.largestDelayMs[numSamples - 1];
        controls.rolloff[n] = controls.rolloff[numSamples - 1];
        controls.crossoverHz[n] = controls.crossoverHz[numSamples - 1];
    }

    panSmoother = pan;
    sizeSmoother = size;
    rolloffSmoother = rolloff;
    crossoverSmoother = crossover;

    if (crossoverStill)
        for (int n = 0; n < numSamples; ++n)
            settings[n].setCrossover (lastSettings);
    else
        computeCrossoverSettings (controls.crossoverHz, settings, numSamples);

    if (panStill && rolloffStill)
        for (int n = 0; n < numSamples; ++n)
            settings[n].shelves = lastSettings.shelves;
    else
        computeShelfSettings (controls.pan, controls.rolloff, ! rolloffStill, settings, numSamples);

    if (panStill && sizeStill)
        for (int n = 0; n < numSamples; ++n)
            settings[n].delayTaps = lastSettings.delayTaps;
    else
        computeDelaySettings (controls.pan, controls.largestDelayMs, settings, numSamples);

    const int last = numSamples - 1;
    lastSettings = settings[last];
    lastPan = controls.pan[last];
    lastLargestDelayMs = controls.largestDelayMs[last];
    lastRolloff = controls.rolloff[last];
    lastCrossoverHz = controls.crossoverHz[last];
    lastSettingsValid = true;
    return true;
}

TOVI_INLINE_INTO_CALLER void PanningChain::computeCrossoverSettings (const float* crossoverHz, SampleSettings* settings, int numSamples) const noexcept
{
    // All four sections share one cutoff; four samples' coefficients come out at once. The
    // lanes past the end of the chunk repeat its last cutoff and are not used.
    for (int start = 0; start < numSamples; start += 4)
    {
        const Float4 cutoffs { crossoverHz[start], crossoverHz[start + 1], crossoverHz[start + 2], crossoverHz[start + 3] };
        const auto coefficients = CrossoverCoefficients::forCutoffs (cutoffs, (float) sampleRate);

        for (int lane = 0; lane < 4 && start + lane < numSamples; ++lane)
        {
            auto& s = settings[start + lane];
            s.crossoverC1 = broadcast (coefficients.c1[lane]);
            s.crossoverC2 = broadcast (coefficients.c2[lane]);
            s.crossoverGains = crossover1.laneGains (coefficients, lane);
        }
    }
}

TOVI_INLINE_INTO_CALLER void PanningChain::computeShelfSettings (const float* pan, const float* rolloff, bool rolloffMoves,
                                                                 SampleSettings* settings, int numSamples) noexcept
{
    const double radiansPerHz = twoPi / sampleRate;
    ShelfCorner corner = shelfCorner;

    // The corner depends on Rolloff only; while it glides, the corner rotates from sample to
    // sample.
    const auto cornerRadians = [&] (int n) noexcept
    {
        return (double) std::max (ControlMapping::shelfCornerHz (rolloff[n]), 2.0f) * radiansPerHz;
    };

    if (rolloffMoves && ! lastSettingsValid)
        corner.setExactly (cornerRadians (0));

    // Off centre exactly one side is darkened: panning right darkens the left output, panning
    // left the right output. The near side's gain is 1; the far side's falls with the pan and
    // the depth.
    const auto farGain = [&] (int n) noexcept
    {
        const auto sides = SideAmounts::forPan (pan[n]);
        return (float) (1.0 - std::max (sides.left, sides.right) * (double) ControlMapping::shelfDepth (rolloff[n]));
    };

    const Double4 unity { 1.0, 1.0, 1.0, 1.0 };

    // Four samples at a time, each lane one sample (past the end of the chunk the controls repeat
    // the last sample's, and the settings written there are not used).
    for (int start = 0; start < numSamples; start += 4)
    {
        Double4 sinW0 = corner.sinW0 * unity, cosW0 = corner.cosW0 * unity;

        if (rolloffMoves)
            corner.moveThrough (Double4 { cornerRadians (start), cornerRadians (start + 1), cornerRadians (start + 2),
                                          cornerRadians (start + 3) },
                                sinW0, cosW0);

        // The far side's amplitudes in single precision, their roots in double precision; the
        // near side's amplitude and its root are exactly 1, which gives an identity filter.
        const Float4 farAmplitudes = squareRoot (Float4 { farGain (start), farGain (start + 1), farGain (start + 2),
                                                          farGain (start + 3) });
        const Double4 a = __builtin_convertvector (farAmplitudes, Double4);
        const Double2 lowRoots = squareRoot (Double2 (__builtin_shufflevector (a, a, 0, 1)));
        const Double2 highRoots = squareRoot (Double2 (__builtin_shufflevector (a, a, 2, 3)));
        const Double4 sqrtA = __builtin_shufflevector (lowRoots, highRoots, 0, 1, 2, 3);
        const auto far = HighShelfLanes<Double4>::compute (sinW0, cosW0, a, sqrtA);
        const auto near = HighShelfLanes<Double4>::compute (sinW0, cosW0, unity, unity);

        // Into each sample's (left, right) lanes.
        const Int4 farIsLeft = Float4 { pan[start], pan[start + 1], pan[start + 2], pan[start + 3] } > broadcast (0.5f);

        const auto distribute = [&] (const Double4& farValues, const Double4& nearValues, Float4 ShelfFilter::LaneCoefficients::*field) noexcept
        {
            const Float4 farLanes = __builtin_convertvector (farValues, Float4);
            const Float4 nearLanes = __builtin_convertvector (nearValues, Float4);
            const Float4 left = select (farIsLeft, farLanes, nearLanes);
            const Float4 right = select (farIsLeft, nearLanes, farLanes);
            const Float4 firstPair = __builtin_shufflevector (left, right, 0, 4, 1, 5);
            const Float4 secondPair = __builtin_shufflevector (left, right, 2, 6, 3, 7);
            settings[start].shelves.*field = firstPair;
            settings[start + 1].shelves.*field = upperPair (firstPair);
            settings[start + 2].shelves.*field = secondPair;
            settings[start + 3].shelves.*field = upperPair (secondPair);
        };

        distribute (far.b0, near.b0, &ShelfFilter::LaneCoefficients::b0);
        distribute (far.b1, near.b1, &ShelfFilter::LaneCoefficients::b1);
        distribute (far.b2, near.b2, &ShelfFilter::LaneCoefficients::b2);
        distribute (far.a1, near.a1, &ShelfFilter::LaneCoefficients::a1);
        distribute (far.a2, near.a2, &ShelfFilter::LaneCoefficients::a2);
    }

    shelfCorner = corner;
}

TOVI_INLINE_INTO_CALLER void PanningChain::computeDelaySettings (const float* pan, const float* largestDelayMs,
                                                                 SampleSettings* settings, int numSamples) const noexcept
{
    // The far side's high band arrives late: by up to the largest delay at full pan. The near
    // side's delay is zero.
    const FractionalDelayLine::Tap none;

    for (int n = 0; n < numSamples; ++n)
    {
        const auto sides = SideAmounts::forPan (pan[n]);
        const auto far = (float) std::max (sides.left, sides.right);
        const auto farTap = delays.tapFor ((double) (far * far * largestDelayMs[n]));
        const bool farIsLeft = pan[n] > 0.5f;
        settings[n].delayTaps = FractionalDelayLine::Taps::of (farIsLeft ? farTap : none, farIsLeft ? none : farTap);
    }
}

template <bool moving>
TOVI_INLINE_INTO_CALLER void PanningChain::renderChunk (const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                                int numSamples, const SampleSettings* settings, const std::atomic<bool>& monoListen,
                                const float* earlierCorrelations, int numEarlierCorrelations) noexcept
{
    // The filter states live in local copies for the chunk. The output pointers could alias the
    // members as far as the compiler knows, so working on the members would store and reload
    // every state for every sample, right inside the filters' feedback loops.
    CrossoverSection first = crossover1, second = crossover2;
    ShelfFilter shelf = shelves;
    auto delay = delays.cursor();
    CorrelationGlide glide;
    glide.load (correlationSmoother, correlationSteps, correlation);

    const SampleSettings still = settings[0];

    for (int n = 0; n < numSamples; ++n)
    {
        const SampleSettings& s = moving ? settings[n] : still;

        // Band split of both channels at once.
        const float xL = inLeft[n];
        const float xR = inRight[n];
        const Float4 input { xL, xR, xL, xR };
        const Float4 half = first.process (input, s.crossoverC1, s.crossoverC2, s.crossoverGains);
        const Float4 bands = second.process (half, s.crossoverC1, s.crossoverC2, s.crossoverGains);

        // The far side's high band: delayed, then darkened; recombined with the low band.
        const Float4 high = upperPair (bands);
        const Float4 delayed = delay.process (high, s.delayTaps);
        const Float4 out = bands + shelf.process (delayed, s.shelves);
        float outL = out[0];
        float outR = out[1];

        if (monoListen.load (std::memory_order_relaxed))
            outL = outR = (outL + outR) * 0.5f;

        outLeft[n] = outL;
        outRight[n] = outR;

        // Meanwhile the correlation glides over the samples of the chunk before.
        if (n < numEarlierCorrelations)
            glide.setTargetAndNext (earlierCorrelations[n]);
    }

    for (int n = numSamples; n < numEarlierCorrelations; ++n)
        glide.setTargetAndNext (earlierCorrelations[n]);

    crossover1.w = first.w;
    crossover1.s1 = first.s1;
    crossover1.s2 = first.s2;
    crossover2.w = second.w;
    crossover2.s1 = second.s1;
    crossover2.s2 = second.s2;
    shelves.z1 = shelf.z1;
    shelves.z2 = shelf.z2;
    delays.writeIndex = delay.writeIndex;
    glide.store (correlationSmoother, correlation);
}

TOVI_INLINE_INTO_CALLER void PanningChain::glideCorrelation (const float* sampleCorrelations, int numSamples) noexcept
{
    CorrelationGlide glide;
    glide.load (correlationSmoother, correlationSteps, correlation);

    for (int n = 0; n < numSamples; ++n)
        glide.setTargetAndNext (sampleCorrelations[n]);

    glide.store (correlationSmoother, correlation);
}

bool PanningChain::stateIsFinite() const noexcept
{
    return crossover1.stateIsFinite() && crossover2.stateIsFinite() && shelves.stateIsFinite()
           && std::isfinite (correlationSmoother.current) && std::isfinite (correlationSmoother.step)
           && std::isfinite (correlationSmoother.target);
}

TOVI_INLINE_INTO_CALLER void PanningChain::processChunks (const float* inLeft, const float* inRight, float* outLeft,
                                                          float* outRight, int numSamples,
                                                          const std::atomic<bool>& monoListen) noexcept
{
    SampleSettings settings[chunkSize];

    // The correlation of each chunk's output glides while the next chunk runs through the
    // filters. The two are independent, so the processor works on both at once instead of
    // waiting, sample by sample, for the long way from an input sample to its correlation. The
    // glide still takes the samples in order, so the results are the same.
    float correlationsA[chunkSize], correlationsB[chunkSize];
    float* earlier = correlationsA;
    float* latest = correlationsB;
    int numEarlier = 0;

    for (int start = 0; start < numSamples; start += chunkSize)
    {
        const int n = std::min (chunkSize, numSamples - start);
        float* const chunkLeft = outLeft + start;
        float* const chunkRight = outRight + start;

        if (computeSettings (settings, n))
            renderChunk<true> (inLeft + start, inRight + start, chunkLeft, chunkRight, n, settings, monoListen, earlier, numEarlier);
        else
            renderChunk<false> (inLeft + start, inRight + start, chunkLeft, chunkRight, n, settings, monoListen, earlier, numEarlier);

        for (int i = 0; i < n; ++i)
            latest[i] = sampleCorrelation (chunkLeft[i], chunkRight[i]);

        std::swap (earlier, latest);
        numEarlier = n;
    }

    glideCorrelation (earlier, numEarlier);

    // The filters keep the coefficients of the last sample.
    if (lastSettingsValid)
    {
        for (auto* section : { &crossover1, &crossover2 })
        {
            section->cutoff = broadcast (lastCrossoverHz);
            section->c1 = lastSettings.crossoverC1;
            section->c2 = lastSettings.crossoverC2;
            section->g = lastSettings.crossoverGains;
        }

        shelves.coefficients = lastSettings.shelves;
    }

    // Infinities or NaNs that reached the filters would stay there for good. One check per block
    // finds them: a non-finite output also leaves the correlation's glide non-finite.
    if (! stateIsFinite())
    {
        clearAudioHistory();

        for (int n = 0; n < numSamples; ++n)
        {
            outLeft[n] = std::isfinite (outLeft[n]) ? outLeft[n] : 0.0f;
            outRight[n] = std::isfinite (outRight[n]) ? outRight[n] : 0.0f;
        }
    }
}

void PanningChain::process (const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                            int numSamples, const std::atomic<bool>& monoListen) noexcept
{
    // The version chosen at load is one this processor runs.
    if (InstructionSets::active() == InstructionSet::x86_64_v3)
        processX86_64_v3 (inLeft, inRight, outLeft, outRight, numSamples, monoListen);
    else
        processBaseline (inLeft, inRight, outLeft, outRight, numSamples, monoListen);
}

void PanningChain::processWith (InstructionSet version, const float* inLeft, const float* inRight, float* outLeft,
                                float* outRight, int numSamples, const std::atomic<bool>& monoListen) noexcept
{
    if (version == InstructionSet::x86_64_v3 && InstructionSets::isAvailable (version))
        processX86_64_v3 (inLeft, inRight, outLeft, outRight, numSamples, monoListen);
    else
        processBaseline (inLeft, inRight, outLeft, outRight, numSamples, monoListen);
}

void PanningChain::processBaseline (const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                                    int numSamples, const std::atomic<bool>& monoListen) noexcept
{
    processChunks (inLeft, inRight, outLeft, outRight, numSamples, monoListen);
}

// Without a separate x86-64-v3 version this is the baseline version once more; nothing calls it.
TOVI_X86_64_V3 void PanningChain::processX86_64_v3 (const float* inLeft, const float* inRight, float* outLeft,
                                                    float* outRight, int numSamples,
                                                    const std::atomic<bool>& monoListen) noexcept
{
    processChunks (inLeft, inRight, outLeft, outRight, numSamples, monoListen);
}
