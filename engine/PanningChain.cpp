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

PanningChain::PanningChain()
{
    leftShelf.clearCoefficients();
    rightShelf.clearCoefficients();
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
    coefficientsValid = false;
}

void PanningChain::setTargets (const ControlValues& controls) noexcept
{
    const float sizeSquared = controls.size * controls.size;

    panSmoother.setTarget (controls.pan, panGlideSteps (sizeSquared, sampleRate));
    sizeSmoother.setTarget (2.0f * sizeSquared, sizeGlideSteps (sizeSquared, sampleRate));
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

void PanningChain::updateCrossover (float crossoverHz) noexcept
{
    // All four sections share one cutoff, so one tangent serves them all.
    const auto coefficients = CrossoverCoefficients::forCutoff (crossoverHz, (float) sampleRate);

    for (auto* section : { &lowpass1, &lowpass2, &highpass1, &highpass2 })
        section->setCoefficients (crossoverHz, coefficients);
}

void PanningChain::updateShelves (float pan, float rolloff) noexcept
{
    if (! coefficientsValid || rolloff != coefficientsRolloff)
    {
        const float cornerHz = ControlMapping::shelfCornerHz (rolloff);
        const double w0 = twoPi * (double) std::max (cornerHz, 2.0f) / sampleRate;
        shelfSinW0 = std::sin (w0);
        shelfCosW0 = std::cos (w0);
    }

    // Panning right darkens the left output, panning left the right output.
    const float depth = ControlMapping::shelfDepth (rolloff);
    const auto sides = SideAmounts::forPan (pan);
    leftShelf.setHighShelf (shelfSinW0, shelfCosW0, (float) (1.0 - sides.right * (double) depth));
    rightShelf.setHighShelf (shelfSinW0, shelfCosW0, (float) (1.0 - sides.left * (double) depth));
}

void PanningChain::updateCorrelation (float outLeft, float outRight) noexcept
{
    correlationSmoother.setTarget (sampleCorrelation (outLeft, outRight), correlationSteps);
    correlation = correlationSmoother.next();
}

void PanningChain::process (const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                             int numSamples, const std::atomic<bool>& monoListen) noexcept
{
    for (int n = 0; n < numSamples; ++n)
    {
        const float pan = panSmoother.next();
        const float largestDelayMs = sizeSmoother.next();
        const float rolloff = rolloffSmoother.next();
        const float crossoverHz = crossoverSmoother.next();

        if (! coefficientsValid || crossoverHz != coefficientsCrossoverHz)
            updateCrossover (crossoverHz);

        if (! coefficientsValid || pan != coefficientsPan || rolloff != coefficientsRolloff)
            updateShelves (pan, rolloff);

        coefficientsPan = pan;
        coefficientsRolloff = rolloff;
        coefficientsCrossoverHz = crossoverHz;
        coefficientsValid = true;

        const float xL = inLeft[n];
        const float xR = inRight[n];
        const Float4 input { xL, xR, xL, xL };

        const Float4 low = lowpass2.process (lowpass1.process (input));
        const Float4 high = highpass2.process (highpass1.process (input));

        // The far side's high band arrives late: by up to the largest delay at full pan.
        const auto sides = SideAmounts::forPan (pan);
        const auto rightSquared = (float) sides.right * (float) sides.right;
        const auto leftSquared = (float) sides.left * (float) sides.left;
        const float delayedLeft = leftDelay.process (high[0], (double) (rightSquared * largestDelayMs));
        const float delayedRight = rightDelay.process (high[1], (double) (leftSquared * largestDelayMs));

        float left = low[0] + leftShelf.process (delayedLeft);
        float right = low[1] + rightShelf.process (delayedRight);

        if (monoListen.load (std::memory_order_relaxed))
            left = right = (left + right) * 0.5f;

        outLeft[n] = left;
        outRight[n] = right;

        updateCorrelation (left, right);
    }
}
