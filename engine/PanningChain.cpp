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

TOVI_INLINE_INTO_CALLER void PanningChain::computeCrossoverSettings (float* crossoverHz, SampleSettings* settings, int numSamples) const noexcept
{
    // All four sections share one cutoff; four samples' coefficients come out at once. The
    // lanes past the end of the chunk repeat its last cutoff and are not used.
    for (int n = numSamples; n % 4 != 0; ++n)
        crossoverHz[n] = crossoverHz[numSamples - 1];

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
    const bool fresh = ! lastSettingsValid;
    ShelfCorner corner = shelfCorner;

    // The corner depends on Rolloff only; while it glides, the corner rotates from sample to
    // sample. Panning right darkens the left output, panning left the right output.
    const auto prepareSample = [&] (int n, double& sinW0, double& cosW0, float& leftGain, float& rightGain) noexcept
    {
        if (rolloffMoves)
        {
            const float cornerHz = ControlMapping::shelfCornerHz (rolloff[n]);
            const double w0 = (double) std::max (cornerHz, 2.0f) * radiansPerHz;

            if (fresh && n == 0)
                corner.setExactly (w0);
            else
                corner.moveTo (w0);
        }

        const auto sides = SideAmounts::forPan (pan[n]);
        const auto depth = (double) ControlMapping::shelfDepth (rolloff[n]);
        sinW0 = corner.sinW0;
        cosW0 = corner.cosW0;
        leftGain = (float) (1.0 - sides.right * depth);
        rightGain = (float) (1.0 - sides.left * depth);
    };

    // Two samples at a time, lanes (left, right) of the first and then of the second; past the
    // end of the chunk the second repeats the first.
    for (int n = 0; n < numSamples; n += 2)
    {
        double sines[2], cosines[2];
        float gains[4];
        prepareSample (n, sines[0], cosines[0], gains[0], gains[1]);

        if (n + 1 < numSamples)
            prepareSample (n + 1, sines[1], cosines[1], gains[2], gains[3]);
        else
            sines[1] = sines[0], cosines[1] = cosines[0], gains[2] = gains[0], gains[3] = gains[1];

        // The amplitudes in single precision, their roots in double precision.
        const Float4 amplitudes = squareRoot (Float4 { gains[0], gains[1], gains[2], gains[3] });
        const Double4 a = __builtin_convertvector (amplitudes, Double4);
        const Double2 firstRoots = squareRoot (Double2 { a[0], a[1] });
        const Double2 secondRoots = squareRoot (Double2 { a[2], a[3] });
        const Double4 sqrtA { firstRoots[0], firstRoots[1], secondRoots[0], secondRoots[1] };

        const auto lanes = HighShelfLanes<Double4>::compute (Double4 { sines[0], sines[0], sines[1], sines[1] },
                                                             Double4 { cosines[0], cosines[0], cosines[1], cosines[1] },
                                                             a, sqrtA);
        const Float4 b0 = __builtin_convertvector (lanes.b0, Float4);
        const Float4 b1 = __builtin_convertvector (lanes.b1, Float4);
        const Float4 b2 = __builtin_convertvector (lanes.b2, Float4);
        const Float4 a1 = __builtin_convertvector (lanes.a1, Float4);
        const Float4 a2 = __builtin_convertvector (lanes.a2, Float4);

        settings[n].shelves = { b0, b1, b2, a1, a2 };

        if (n + 1 < numSamples)
            settings[n + 1].shelves = { upperPair (b0), upperPair (b1), upperPair (b2), upperPair (a1), upperPair (a2) };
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

TOVI_FOR_EACH_INSTRUCTION_SET void PanningChain::process (const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                            int numSamples, const std::atomic<bool>& monoListen) noexcept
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
