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

    leftDelay.reset (sampleRate);
    rightDelay.reset (sampleRate);
    leftShelf.clearState();
    rightShelf.clearState();

    for (auto* section : { &lowpass1, &lowpass2, &highpass1, &highpass2 })
    {
        section->clearState();
        section->setSampleRate ((float) sampleRate);
    }

    snapControls (controls);

    correlationSmoother = RampedValue {};
    correlationSmoother.stepsToTarget = 256;
    correlation = 0.0f;
    correlationSteps = (int32_t) (0.1 * sampleRate);
    lastSettingsValid = false;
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

void PanningChain::updateSettings (SampleSettings& settings, float pan, float largestDelayMs, float rolloff,
                                   float crossoverHz) noexcept
{
    // All four crossover sections share one cutoff, so one tangent serves them all.
    if (! lastSettingsValid || crossoverHz != lastCrossoverHz)
        settings.crossover = CrossoverCoefficients::forCutoff (crossoverHz, (float) sampleRate);

    // The shelf corner depends on Rolloff only; the gains on Rolloff and Pan. Panning right
    // darkens the left output, panning left the right output.
    if (! lastSettingsValid || rolloff != lastRolloff)
    {
        const float cornerHz = ControlMapping::shelfCornerHz (rolloff);
        const double w0 = twoPi * (double) std::max (cornerHz, 2.0f) / sampleRate;

        if (lastSettingsValid && ! freshCorner)
            shelfCorner.moveTo (w0);
        else
            shelfCorner.setExactly (w0);

        freshCorner = false;
    }

    const auto sides = SideAmounts::forPan (pan);

    if (! lastSettingsValid || rolloff != lastRolloff || pan != lastPan)
    {
        const auto depth = (double) ControlMapping::shelfDepth (rolloff);
        const double sinW0 = shelfCorner.sinW0, cosW0 = shelfCorner.cosW0;
        settings.leftShelf = ShelfCoefficients::highShelf (sinW0, cosW0, (float) (1.0 - sides.right * depth));
        settings.rightShelf = ShelfCoefficients::highShelf (sinW0, cosW0, (float) (1.0 - sides.left * depth));
    }

    // The far side's high band arrives late: by up to the largest delay at full pan.
    const auto rightSquared = (float) sides.right * (float) sides.right;
    const auto leftSquared = (float) sides.left * (float) sides.left;
    settings.leftDelayMs = (double) (rightSquared * largestDelayMs);
    settings.rightDelayMs = (double) (leftSquared * largestDelayMs);

    lastPan = pan;
    lastLargestDelayMs = largestDelayMs;
    lastRolloff = rolloff;
    lastCrossoverHz = crossoverHz;
    lastSettingsValid = true;
}

bool PanningChain::computeSettings (SampleSettings* settings, int numSamples) noexcept
{
    // A smoother that is not gliding returns its target for every sample.
    const bool still = lastSettingsValid
                       && ! panSmoother.isGliding() && panSmoother.target == lastPan
                       && ! sizeSmoother.isGliding() && sizeSmoother.target == lastLargestDelayMs
                       && ! rolloffSmoother.isGliding() && rolloffSmoother.target == lastRolloff
                       && ! crossoverSmoother.isGliding() && crossoverSmoother.target == lastCrossoverHz;

    if (still)
    {
        settings[0] = lastSettings;
        return false;
    }

    // Each chunk starts from a freshly evaluated corner.
    freshCorner = true;

    for (int n = 0; n < numSamples; ++n)
    {
        const float pan = panSmoother.next();
        const float largestDelayMs = sizeSmoother.next();
        const float rolloff = rolloffSmoother.next();
        const float crossoverHz = crossoverSmoother.next();
        updateSettings (lastSettings, pan, largestDelayMs, rolloff, crossoverHz);
        settings[n] = lastSettings;
    }

    return true;
}

void PanningChain::renderChunk (const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                                int numSamples, const SampleSettings* settings, int settingsStride,
                                const std::atomic<bool>& monoListen) noexcept
{
    for (int n = 0; n < numSamples; ++n)
    {
        const auto& s = settings[n * settingsStride];

        // Band split: lanes hold (left, right, left, left); the last two are spare.
        const float xL = inLeft[n];
        const float xR = inRight[n];
        const Float4 input { xL, xR, xL, xL };
        const Float4 low = lowpass2.process (lowpass1.process (input, s.crossover), s.crossover);
        const Float4 high = highpass2.process (highpass1.process (input, s.crossover), s.crossover);

        // The far side's high band: delayed, then darkened; recombined with the low band.
        const float delayedLeft = leftDelay.process (high[0], s.leftDelayMs);
        const float delayedRight = rightDelay.process (high[1], s.rightDelayMs);
        float left = low[0] + leftShelf.process (delayedLeft, s.leftShelf);
        float right = low[1] + rightShelf.process (delayedRight, s.rightShelf);

        if (monoListen.load (std::memory_order_relaxed))
            left = right = (left + right) * 0.5f;

        outLeft[n] = left;
        outRight[n] = right;

        updateCorrelation (left, right);
    }
}

void PanningChain::updateCorrelation (float outLeft, float outRight) noexcept
{
    correlationSmoother.setTarget (sampleCorrelation (outLeft, outRight), correlationSteps);
    correlation = correlationSmoother.next();
}

void PanningChain::process (const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                            int numSamples, const std::atomic<bool>& monoListen) noexcept
{
    SampleSettings settings[chunkSize];

    for (int start = 0; start < numSamples; start += chunkSize)
    {
        const int n = std::min (chunkSize, numSamples - start);
        const bool moving = computeSettings (settings, n);
        renderChunk (inLeft + start, inRight + start, outLeft + start, outRight + start, n,
                     settings, moving ? 1 : 0, monoListen);
    }

    // The filters keep the coefficients of the last sample.
    if (lastSettingsValid)
    {
        for (auto* section : { &lowpass1, &lowpass2, &highpass1, &highpass2 })
            section->setCoefficients (lastCrossoverHz, lastSettings.crossover);

        leftShelf.coefficients = lastSettings.leftShelf;
        rightShelf.coefficients = lastSettings.rightShelf;
    }
}
