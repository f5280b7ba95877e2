// What the processor measures of its own output for the editor: correlation, peaks, block time.

#include "platform/WallClock.h"
#include "tests/support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace signals;

namespace
{
    constexpr double fs = 44100.0;
    // Correlation glides over this many samples, so the check at half of it (2205) expects about
    // half the target.
    constexpr int rampSamples = 4410;   // 100 ms

    // The signal is taken by value, and its sign-flipped copy is returned.
    Signal negated (Signal s)
    {
        for (auto& x : s) x = -x;
        return s;
    }

    // Correlation after each of `lengths` samples of (left, right), in one run.
    std::vector<float> correlationAfter (ProcessorHarness& h, const Signal& left, const Signal& right,
                                         std::vector<size_t> lengths)
    {
        std::vector<float> values;
        size_t done = 0;
        // `lengths` are cumulative end positions and must rise. With { 2205, 44100 }, the first
        // run covers samples 0 to 2205 and the second 2205 to 44100, so the processor state
        // carries through one continuous stream.
        for (size_t length : lengths)
        {
            h.run (Signal (left.begin() + (long) done, left.begin() + (long) length),
                   Signal (right.begin() + (long) done, right.begin() + (long) length), 64);
            done = length;
            // Correlation is read after each stretch, not only at the end.
            values.push_back (h.processor.correlation.load());
        }
        return values;
    }
}

TEST (AnalysisFeed, CorrelationApproachesPlusMinusOneAndZero)
{
    const Signal x = sine (44100, 440.0, fs);
    const Signal silent (x.size(), 0.0f);

    struct Case { const char* name; Signal right; bool monoListen; float expected; };
    // Mono listen makes both outputs identical, so correlation heads for +1 even though the right
    // input is a different tone.
    const Case cases[] = {
        { "identical outputs (mono listen)", sine (44100, 3000.0, fs), true, 1.0f },
        { "opposite outputs", negated (x), false, -1.0f },
        { "one side silent", silent, false, 0.0f },
    };

    for (const auto& c : cases)
    {
        ProcessorHarness h;
        h.prepare (fs);
        h.processor.monoListen = c.monoListen;
        // values[0] is taken half-way into the glide and values[1] after one second.
        const auto values = correlationAfter (h, x, c.right, { rampSamples / 2, 44100 });

        // Half-way through the 100 ms glide the value is about half-way there.
        EXPECT_NEAR (values[0], c.expected * 0.5f, 0.05f) << c.name;
        EXPECT_NEAR (values[1], c.expected, 1e-3f) << c.name;
    }
}

TEST (AnalysisFeed, SilenceBringsCorrelationToExactlyZeroWithin100ms)
{
    ProcessorHarness h;
    h.prepare (fs);
    h.processor.monoListen = true;

    const Signal x = sine (22050, 440.0, fs);
    h.run (x, x, 64);
    // Half a second of identical outputs first brings correlation near +1, so the drop to zero is
    // actually measured.
    ASSERT_GT (h.processor.correlation.load(), 0.99f);

    // Feed silence until the output itself is digitally silent, then 100 ms more.
    size_t silentOutputs = 0;
    // One-sample blocks let every output sample be checked for silence on its own.
    juce::AudioBuffer<float> buffer (2, 1);
    // The two-second cap ends the loop if the output never goes silent. Otherwise it stops once
    // more than 4410 consecutive silent samples are seen.
    for (int n = 0; n < 44100 * 2 && silentOutputs <= (size_t) rampSamples; ++n)
    {
        buffer.clear();
        h.processor.processBlock (buffer, h.midi);
        // Any nonzero sample on either side resets the count, so only an unbroken run of silence
        // counts.
        silentOutputs = buffer.getSample (0, 0) == 0.0f && buffer.getSample (1, 0) == 0.0f ? silentOutputs + 1 : 0;
    }

    ASSERT_GT (silentOutputs, (size_t) rampSamples);
    // Exactly zero is required, not merely a value near it.
    EXPECT_EQ (h.processor.correlation.load(), 0.0f);
}

TEST (AnalysisFeed, PeakRisesToTheBlockMagnitudeAndOnlyRises)
{
    ToviAudioProcessor processor;

    // Before any block the meters show silence.
    EXPECT_EQ (processor.peakLeft.load(), 0.0f);
    EXPECT_EQ (processor.peakRight.load(), 0.0f);
    EXPECT_EQ (processor.correlation.load(), 0.0f);

    juce::AudioBuffer<float> block (2, 3);
    block.setSample (0, 0, -0.8f); block.setSample (0, 1, -0.9f); block.setSample (0, 2, -0.85f);
    block.setSample (1, 0, 0.1f);  block.setSample (1, 1, 0.2f);  block.setSample (1, 2, 0.3f);
    // Each channel's peak is the largest absolute sample, so the left peak is 0.9 from -0.9.
    processor.updatePeakLevels (block);
    EXPECT_FLOAT_EQ (processor.peakLeft.load(), 0.9f);
    EXPECT_FLOAT_EQ (processor.peakRight.load(), 0.3f);

    juce::AudioBuffer<float> quiet (2, 3);
    quiet.clear();
    processor.updatePeakLevels (quiet);
    // A quieter block leaves the peak where it was; peaks only rise, so the test resets them by
    // assignment.
    EXPECT_FLOAT_EQ (processor.peakLeft.load(), 0.9f);

    // A one-channel buffer only feeds the left peak.
    processor.peakLeft = 0.0f;
    processor.peakRight = 0.0f;
    juce::AudioBuffer<float> mono (1, 1);
    mono.setSample (0, 0, 0.5f);
    // With one channel, only the left peak is updated.
    processor.updatePeakLevels (mono);
    EXPECT_FLOAT_EQ (processor.peakLeft.load(), 0.5f);
    EXPECT_FLOAT_EQ (processor.peakRight.load(), 0.0f);
}

TEST (AnalysisFeed, PeaksFollowTheProcessedOutput)
{
    ProcessorHarness h;
    // Pan is fully right with rolloff 1, size 1 and crossover 0.5, so the left side's high band is
    // delayed and attenuated.
    h.setAll (1.0f, 1.0f, 1.0f, 0.5f);
    h.prepare (fs);
    const auto [left, right] = h.run (sine (4096, 5000.0, fs, 0.7f), sine (4096, 200.0, fs, 0.3f));

    float maxLeft = 0.0f, maxRight = 0.0f;
    for (size_t n = 0; n < left.size(); ++n)
    {
        maxLeft = std::max (maxLeft, std::abs (left[n]));
        maxRight = std::max (maxRight, std::abs (right[n]));
    }
    // Exact equality with the output maxima shows the peaks are taken from the processed audio,
    // not from the input.
    EXPECT_EQ (h.processor.peakLeft.load(), maxLeft);
    EXPECT_EQ (h.processor.peakRight.load(), maxRight);
    // The left input is a 0.7 amplitude 5 kHz tone; at a 0.025 gain (about -32 dB) that is roughly
    // 0.018.
    EXPECT_LT (maxLeft, 0.1f);   // the far side's 5 kHz is 32 dB down
}

TEST (AnalysisFeed, BlockTimeIsTheWallClock)
{
    const auto before = wallClockMilliseconds();
    ProcessorHarness h;
    // The time is already set at construction, before any block.
    EXPECT_GE (h.processor.lastProcessTimeMs.load(), before);

    h.prepare (fs);
    // It is cleared so the next check shows the block itself wrote a fresh time.
    h.processor.lastProcessTimeMs = 0;
    h.run (Signal (64), Signal (64));
    EXPECT_GE (h.processor.lastProcessTimeMs.load(), before);
    EXPECT_LE (h.processor.lastProcessTimeMs.load(), wallClockMilliseconds());
}

TEST (AnalysisFeed, ABlockWithNaNsLeavesTheMetersFiniteAndWorking)
{
    // The editor's meters read what the bad block left: it must be numbers, and the correlation
    // must follow the audio again afterwards.
    ProcessorHarness h;
    h.prepare (fs);
    h.processor.monoListen = true;
    const Signal x = sine (8820, 440.0, fs);
    h.run (x, x, 64);

    Signal bad = sine (64, 440.0, fs);
    // One NaN sample sits in the middle of a 64-sample block.
    bad[10] = std::numeric_limits<float>::quiet_NaN();
    h.run (bad, bad, 64);

    EXPECT_TRUE (std::isfinite (h.processor.correlation.load()));
    EXPECT_TRUE (std::isfinite (h.processor.peakLeft.load()));
    EXPECT_TRUE (std::isfinite (h.processor.peakRight.load()));
    // The peak must be neither NaN nor an inflated value left by the bad block.
    EXPECT_LE (h.processor.peakLeft.load(), 1.0f);

    h.run (x, x, 64);
    // After the bad block, clean identical audio must lift correlation again, which shows its
    // running state was not left stuck.
    EXPECT_GT (h.processor.correlation.load(), 0.8f);
}
