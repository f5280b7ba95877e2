// The two versions of the audio path (x86-64 and x86-64-v3): the same output to the bit, and the
// choice between them, including the diagnostic switch that forces the baseline version.

#include "engine/InstructionSets.h"
#include "engine/PanningChain.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>
#include <random>
#include <vector>

namespace
{
    bool sameBits (float a, float b)
    {
        return std::memcmp (&a, &b, sizeof (float)) == 0;
    }

    // The first sample where two blocks differ in their bits, or -1.
    int firstDifference (const std::vector<float>& a, const std::vector<float>& b, int numSamples)
    {
        for (int n = 0; n < numSamples; ++n)
            if (! sameBits (a[(size_t) n], b[(size_t) n]))
                return n;

        return -1;
    }
}

TEST (InstructionSets, BothVersionsGiveTheSameBitsUnderRandomAutomationAndBlockSizes)
{
    if (! InstructionSets::isAvailable (InstructionSet::x86_64_v3))
        GTEST_SKIP() << "this processor (or build) has only the baseline version";

    constexpr int longestBlock = 4096;
    std::mt19937 rng (1234);
    std::uniform_real_distribution<float> value (0.0f, 1.0f), audio (-1.0f, 1.0f);
    std::uniform_int_distribution<int> pick (0, 99);

    // Block lengths from empty blocks to long ones, most of them odd sizes around the chunk size.
    const auto blockLength = [&]
    {
        const int p = pick (rng);
        if (p < 5) return 0;
        if (p < 60) return std::uniform_int_distribution<int> (1, 100) (rng);
        if (p < 90) return std::uniform_int_distribution<int> (100, 1024) (rng);
        return std::uniform_int_distribution<int> (1024, longestBlock) (rng);
    };

    // Extremes and exact centre as often as anything in between.
    const auto control = [&]
    {
        const int p = pick (rng);
        return p < 10 ? 0.0f : p < 20 ? 1.0f : p < 30 ? 0.5f : value (rng);
    };

    std::vector<float> inL (longestBlock), inR (longestBlock);
    std::vector<float> baseL (longestBlock), baseR (longestBlock), wideL (longestBlock), wideR (longestBlock);
    std::atomic<bool> monoListen { false };

    for (const double rate : { 44100.0, 48000.0, 96000.0, 22050.0 })
    {
        SCOPED_TRACE (rate);
        PanningChain baseline, wide;
        const ControlValues first { control(), control(), control(), control() };
        baseline.prepare (rate, first);
        wide.prepare (rate, first);

        for (int block = 0; block < 400; ++block)
        {
            SCOPED_TRACE (block);
            const int numSamples = blockLength();

            // New targets for most blocks (glides overlap and restart), now and then a snap as
            // when a preset or a host state is applied.
            const ControlValues controls { control(), control(), control(), control() };
            const int change = pick (rng);
            if (change < 70)
            {
                baseline.setTargets (controls);
                wide.setTargets (controls);
            }
            else if (change < 75)
            {
                baseline.snapControls (controls);
                wide.snapControls (controls);
            }

            if (pick (rng) < 5)
                monoListen = ! monoListen;

            // Noise, sometimes fading to tiny levels and silence, sometimes a mono source, and
            // once in a while an infinity or a NaN.
            const int kind = pick (rng);
            const float level = kind < 10 ? 1.0e-30f : kind < 15 ? 0.0f : 1.0f;
            for (int n = 0; n < numSamples; ++n)
            {
                inL[(size_t) n] = audio (rng) * level;
                inR[(size_t) n] = kind >= 15 && kind < 25 ? inL[(size_t) n] : audio (rng) * level;
            }

            if (numSamples > 0 && kind >= 97)
                inL[(size_t) (numSamples / 2)] = kind == 99 ? std::numeric_limits<float>::quiet_NaN()
                                                            : std::numeric_limits<float>::infinity();

            baseline.processWith (InstructionSet::baseline, inL.data(), inR.data(), baseL.data(), baseR.data(),
                                  numSamples, monoListen);
            wide.processWith (InstructionSet::x86_64_v3, inL.data(), inR.data(), wideL.data(), wideR.data(),
                              numSamples, monoListen);

            ASSERT_EQ (firstDifference (baseL, wideL, numSamples), -1) << "left, block of " << numSamples;
            ASSERT_EQ (firstDifference (baseR, wideR, numSamples), -1) << "right, block of " << numSamples;
            ASSERT_TRUE (sameBits (baseline.correlation, wide.correlation));
            ASSERT_TRUE (sameBits (baseline.panSmoother.current, wide.panSmoother.current));
        }
    }
}

TEST (InstructionSets, TheBaselineIsForcedOnlyByTheVariableSetToOne)
{
    struct Case { const char* value; bool v3Available; InstructionSet expected; };
    const Case cases[] = {
        { nullptr, true,  InstructionSet::x86_64_v3 },
        { "1",     true,  InstructionSet::baseline },
        { "0",     true,  InstructionSet::x86_64_v3 },
        { "",      true,  InstructionSet::x86_64_v3 },
        { "yes",   true,  InstructionSet::x86_64_v3 },
        { nullptr, false, InstructionSet::baseline },
        { "1",     false, InstructionSet::baseline },
        { "0",     false, InstructionSet::baseline },
    };

    for (const auto& c : cases)
        EXPECT_EQ (InstructionSets::choose (c.value, c.v3Available), c.expected)
            << (c.value != nullptr ? c.value : "(not set)") << (c.v3Available ? ", x86-64-v3 available" : "");
}

// ctest runs the engine tests a second time with the variable set (tests/engine/CMakeLists.txt):
// there this test sees the baseline version active, here the best one the processor runs.
TEST (InstructionSets, TheAudioPathUsesTheVersionChosenAtLoad)
{
    const char* forced = std::getenv (InstructionSets::forceBaselineVariable);
    const bool v3 = InstructionSets::isAvailable (InstructionSet::x86_64_v3);

    if (forced != nullptr && std::strcmp (forced, "1") == 0)
        EXPECT_EQ (InstructionSets::active(), InstructionSet::baseline);
    else
        EXPECT_EQ (InstructionSets::active(), v3 ? InstructionSet::x86_64_v3 : InstructionSet::baseline);

    std::cout << "audio path: " << InstructionSets::name (InstructionSets::active()) << std::endl;
}
