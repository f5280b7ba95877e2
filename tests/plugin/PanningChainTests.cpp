// The panning chain, driven through the processor as a host drives it, checked against
// independent computations of the bands, delays and shelf gains.

#include "tests/support/ProcessorHarness.h"
#include "tests/support/ReferenceChain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace signals;

namespace
{
    constexpr double fs = 48000.0;

    Signal noise (size_t length, unsigned seed, float amplitude = 0.5f)
    {
        std::mt19937 rng (seed);
        std::uniform_real_distribution<float> dist (-amplitude, amplitude);
        Signal s (length);
        for (auto& x : s) x = dist (rng);
        return s;
    }

    Signal add (const Signal& a, const Signal& b)
    {
        Signal s (a.size());
        for (size_t i = 0; i < a.size(); ++i) s[i] = a[i] + b[i];
        return s;
    }

    // Output of a freshly prepared processor (controls snapped, no glide) for the given settings.
    std::pair<Signal, Signal> render (float pan, float rolloff, float size, float crossover,
                                      const Signal& left, const Signal& right, double rate = fs)
    {
        ProcessorHarness h;
        h.setAll (pan, rolloff, size, crossover);
        h.prepare (rate);
        return h.run (left, right);
    }
}

TEST (PanningChain, CentredOutputIsTheAllPassSumOfTheBands)
{
    // The sections run on single-precision coefficients, exact enough for a 0.01 dB flat sum
    // except at the lowest cutoffs, where the poles crowd z = 1 and rounding reaches 0.02 dB.
    struct Case { float crossover; double rate; double toleranceDb; };
    for (const auto& c : { Case { 0.2f, 44100.0, 0.01 }, Case { 0.5f, 48000.0, 0.01 },
                           Case { 1.0f, 96000.0, 0.01 }, Case { 0.0f, 48000.0, 0.02 } })
    {
        const auto [left, right] = render (0.5f, 1.0f, 1.0f, c.crossover, impulse (32768), impulse (32768), c.rate);

        for (double f = 20.0; f < 20000.0; f *= 1.15)
        {
            ASSERT_NEAR (magnitudeDb (left, f, c.rate), 0.0, c.toleranceDb) << f << " Hz, crossover " << c.crossover;
            ASSERT_NEAR (magnitudeDb (right, f, c.rate), 0.0, c.toleranceDb) << f << " Hz, crossover " << c.crossover;
        }

        // The sum is an all-pass, not a wire: the bands' phase shows.
        EXPECT_GT (maxAbsDifference (left, impulse (32768)), 0.01f);
    }
}

TEST (PanningChain, FullRightPanDelaysAndDarkensTheLeftHighBand)
{
    const double crossoverHz = 300.0;   // crossover 0.5: 50 + 1000 * 0.5^2
    const Signal x = impulse (8192, 0);
    const Signal y = impulse (8192, 0, -0.5f);

    const auto [left, right] = render (1.0f, 1.0f, 1.0f, 0.5f, x, y);

    // The near side is the recombined input: an all-pass of its own input, nothing more.
    const auto expectedRight = add (linkwitzRiley (y, crossoverHz, fs, true), linkwitzRiley (y, crossoverHz, fs, false));
    EXPECT_LT (maxAbsDifference (right, expectedRight), 1e-5f);

    // The far side's low band passes untouched; what remains is its high band, 2 ms late ...
    const auto lowBand = linkwitzRiley (x, crossoverHz, fs, true);
    const auto highBand = linkwitzRiley (x, crossoverHz, fs, false);
    const auto processedHigh = difference (left, lowBand);
    EXPECT_EQ (bestLag (processedHigh, highBand, 200), 96);   // 2 ms at 48 kHz

    // ... and 32 dB down above the shelf's corner (430 Hz at Rolloff 1).
    for (double f : { 8000.0, 12000.0, 16000.0 })
        EXPECT_NEAR (magnitudeDb (processedHigh, f, fs) - magnitudeDb (highBand, f, fs), 20.0 * std::log10 (0.025), 0.5) << f;
}

TEST (PanningChain, FullLeftPanMirrorsFullRight)
{
    const Signal x = noise (4096, 7);
    const auto [rightPannedL, rightPannedR] = render (1.0f, 0.7f, 0.8f, 0.3f, x, x);
    const auto [leftPannedL, leftPannedR] = render (0.0f, 0.7f, 0.8f, 0.3f, x, x);

    EXPECT_EQ (rightPannedL, leftPannedR);
    EXPECT_EQ (rightPannedR, leftPannedL);
}

TEST (PanningChain, SizeZeroShelvesTheFarSideWithoutDelay)
{
    const Signal x = impulse (8192);
    const auto [left, right] = render (1.0f, 1.0f, 0.0f, 0.5f, x, x);

    const auto processedHigh = difference (left, linkwitzRiley (x, 300.0, fs, true));
    const auto highBand = linkwitzRiley (x, 300.0, fs, false);
    EXPECT_EQ (bestLag (processedHigh, highBand, 200), 0);
    EXPECT_NEAR (magnitudeDb (processedHigh, 8000.0, fs) - magnitudeDb (highBand, 8000.0, fs), 20.0 * std::log10 (0.025), 0.5);
}

TEST (PanningChain, RolloffZeroOnlyDelays)
{
    const Signal x = noise (8192, 11);
    const auto [left, right] = render (1.0f, 0.0f, 1.0f, 0.5f, x, x);

    // Shelves are identities: the far side is its low band plus its high band moved 96 samples.
    const auto lowBand = linkwitzRiley (x, 300.0, fs, true);
    const auto highBand = linkwitzRiley (x, 300.0, fs, false);
    Signal expected (x.size());
    for (size_t n = 0; n < x.size(); ++n)
        expected[n] = lowBand[n] + (n >= 96 ? highBand[n - 96] : 0.0f);

    EXPECT_LT (maxAbsDifference (left, expected), 5e-5f);
}

TEST (PanningChain, MonoInputIsPanned)
{
    const Signal x = noise (8192, 5);
    const Signal ignored = noise (8192, 6);

    ProcessorHarness h;
    h.useMonoInput();
    ASSERT_EQ (h.processor.getTotalNumInputChannels(), 1);
    h.setAll (1.0f, 1.0f, 1.0f, 0.5f);
    h.prepare (fs);
    const auto [left, right] = h.run (x, ignored);

    // Both sides start from the one input channel; whatever channel 1 held is not an input.
    const auto allPass = add (linkwitzRiley (x, 300.0, fs, true), linkwitzRiley (x, 300.0, fs, false));
    EXPECT_LT (maxAbsDifference (right, allPass), 5e-5f);
    EXPECT_GT (maxAbsDifference (left, right), 0.05f);
}

TEST (PanningChain, MonoListenGivesTheMeanOfBothSides)
{
    const Signal l = noise (4096, 8), r = noise (4096, 9);
    const auto [stereoL, stereoR] = render (0.8f, 0.6f, 0.7f, 0.2f, l, r);

    ProcessorHarness h;
    h.setAll (0.8f, 0.6f, 0.7f, 0.2f);
    h.prepare (fs);
    h.processor.monoListen = true;
    const auto [monoL, monoR] = h.run (l, r);

    EXPECT_EQ (monoL, monoR);
    for (size_t n = 0; n < l.size(); ++n)
        ASSERT_FLOAT_EQ (monoL[n], (stereoL[n] + stereoR[n]) * 0.5f);
}

TEST (PanningChain, RatesBelow44100AreProcessedAs44100)
{
    const Signal l = noise (4096, 12), r = noise (4096, 13);
    EXPECT_EQ (render (0.9f, 0.4f, 1.0f, 0.7f, l, r, 22050.0), render (0.9f, 0.4f, 1.0f, 0.7f, l, r, 44100.0));

    ProcessorHarness h;
    h.prepare (22050.0);
    EXPECT_EQ (h.processor.chain.sampleRate, 44100.0);
}

TEST (PanningChain, ZeroLengthBlockSetsTargetsButAdvancesNothing)
{
    ProcessorHarness h;
    h.prepare (fs);
    h.processor.peakLeft = 0.25f;
    h.processor.lastProcessTimeMs = 0;
    h.set (ParameterIndex::pan, 1.0f);

    juce::AudioBuffer<float> empty (2, 0);
    h.processor.processBlock (empty, h.midi);

    const auto& pan = h.processor.chain.panSmoother;
    EXPECT_EQ (pan.target, 1.0f);
    EXPECT_EQ (pan.current, 0.5f);
    EXPECT_EQ (pan.countdown, (int) ((0.3 * 0.25 + 0.2) * fs * 0.5));   // Size 0.5: s = 0.25
    EXPECT_EQ (h.processor.peakLeft.load(), 0.25f);
    EXPECT_GT (h.processor.lastProcessTimeMs.load(), 0);
}

TEST (PanningChain, ParameterChangesGlide)
{
    ProcessorHarness h;
    h.setAll (0.5f, 0.5f, 0.0f, 0.5f);
    h.prepare (fs);
    h.set (ParameterIndex::pan, 1.0f);
    h.run (Signal (480), Signal (480));   // 10 ms of a 100 ms glide (Size 0)

    const float pan = h.processor.chain.panSmoother.current;
    EXPECT_NEAR (pan, 0.5f + 0.5f * 0.1f, 1e-4f);
}

TEST (PanningChain, MatchesThePlainReferenceUnderAutomation)
{
    ProcessorHarness h;
    ReferenceChain reference;
    std::mt19937 rng (42);
    std::uniform_real_distribution<float> value (0.0f, 1.0f);

    h.setAll (0.3f, 0.6f, 0.9f, 0.1f);
    h.prepare (fs, 32);
    reference.prepare (fs, { 0.3f, 0.6f, 0.9f, 0.1f });

    const Signal l = noise (48000, 20), r = noise (48000, 21);
    Signal refL (32), refR (32);
    float worst = 0.0f;

    for (size_t start = 0; start + 32 <= l.size(); start += 32)
    {
        if ((start / 32) % 8 == 0)   // new targets every 256 samples, several glides overlapping
        {
            const ReferenceChain::Controls c { value (rng), value (rng), value (rng), value (rng) };
            h.setAll (c.pan, c.rolloff, c.size, c.crossover);
        }

        const auto controls = h.processor.currentControls();
        reference.setTargets ({ controls.pan, controls.rolloff, controls.size, controls.crossover });
        reference.process (l.data() + start, r.data() + start, refL.data(), refR.data(), 32, false);

        const auto [outL, outR] = h.run (Signal (l.begin() + (long) start, l.begin() + (long) start + 32),
                                         Signal (r.begin() + (long) start, r.begin() + (long) start + 32), 32);
        worst = std::max ({ worst, maxAbsDifference (outL, refL), maxAbsDifference (outR, refR) });
        ASSERT_NEAR (h.processor.correlation.load(), reference.correlation, 1e-6f);
    }

    EXPECT_LE (worst, 1e-6f);
}

TEST (PanningChain, RandomAutomationStaysFiniteAndFreeOfSubnormals)
{
    ProcessorHarness h;
    std::mt19937 rng (7);
    std::uniform_real_distribution<float> value (0.0f, 1.0f);
    std::uniform_int_distribution<int> extreme (0, 3);

    h.prepare (fs, 32);

    // Ten seconds of noise that fades to tiny levels and silence, with new values every 32 samples
    // (extremes included), as a strict host automates.
    const size_t length = (size_t) fs * 10;
    Signal l = noise (length, 30), r = noise (length, 31);
    for (size_t n = length / 2; n < length; ++n)
    {
        const float fade = n < length * 3 / 4 ? std::pow (1.0e-3f, (float) (n - length / 2) / 1000.0f) : 0.0f;
        l[n] *= fade;
        r[n] *= fade;
    }

    juce::AudioBuffer<float> buffer (2, 32);
    for (size_t start = 0; start < length; start += 32)
    {
        for (int i = 0; i < ParameterIndex::count; ++i)
        {
            const int pick = extreme (rng);
            h.set (i, pick == 0 ? 0.0f : pick == 1 ? 1.0f : value (rng));
        }

        buffer.copyFrom (0, 0, l.data() + start, 32);
        buffer.copyFrom (1, 0, r.data() + start, 32);
        h.processor.processBlock (buffer, h.midi);

        for (int ch = 0; ch < 2; ++ch)
            for (int n = 0; n < 32; ++n)
            {
                const float y = buffer.getSample (ch, n);
                ASSERT_TRUE (std::isfinite (y)) << "sample " << start + (size_t) n;
                ASSERT_NE (std::fpclassify (y), FP_SUBNORMAL) << "sample " << start + (size_t) n;
            }

        ASSERT_TRUE (std::isfinite (h.processor.correlation.load()));
    }
}
