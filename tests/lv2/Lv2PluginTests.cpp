// The LV2 wrapper driven directly, as an LV2 host's audio thread drives it: port buffers, the
// start after activation, shared buffers and bad control values.

#include "lv2/Lv2Plugin.h"
#include "tests/support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 128;

    // One plug-in instance with its port buffers. Audio goes in through `input` and comes out of
    // `output`; how the ports share buffers is up to the test.
    struct Rig
    {
        Lv2Plugin plugin { rate, nullptr };
        std::array<std::vector<float>, 4> buffers { std::vector<float> (blockSize), std::vector<float> (blockSize),
                                                    std::vector<float> (blockSize), std::vector<float> (blockSize) };
        std::array<float, ParameterIndex::count> controls { 0.5f, 0.5f, 0.5f, 0.5f };
        std::array<float*, 4> ports {};   // buffer of each audio port

        // ports[i] = buffers[connection[i]], in port order: in left, in right, out left, out right.
        explicit Rig (std::array<int, 4> connection = { 0, 1, 2, 3 })
        {
            for (uint32_t port = 0; port < 4; ++port)
            {
                ports[port] = buffers[(size_t) connection[port]].data();
                plugin.connectPort (port, ports[port]);
            }
            for (int i = 0; i < ParameterIndex::count; ++i)
                plugin.connectPort (Lv2Ports::controlPort (i), &controls[(size_t) i]);
        }

        // Runs one block of `left`/`right` and returns the output, left then right.
        std::vector<float> run (const std::vector<float>& left, const std::vector<float>& right)
        {
            std::copy (left.begin(), left.end(), ports[Lv2Ports::inputLeft]);
            std::copy (right.begin(), right.end(), ports[Lv2Ports::inputRight]);
            plugin.run ((uint32_t) blockSize);
            std::vector<float> out (ports[Lv2Ports::outputLeft], ports[Lv2Ports::outputLeft] + blockSize);
            out.insert (out.end(), ports[Lv2Ports::outputRight], ports[Lv2Ports::outputRight] + blockSize);
            return out;
        }
    };

    struct Noise
    {
        std::mt19937 rng { 9 };
        std::uniform_real_distribution<float> value { -0.5f, 0.5f };
        std::vector<float> next()
        {
            std::vector<float> block (blockSize);
            for (auto& sample : block)
                sample = value (rng);
            return block;
        }
    };

    float largestDifference (const std::vector<float>& a, const std::vector<float>& b)
    {
        float worst = a.size() == b.size() ? 0.0f : 1e9f;
        for (size_t i = 0; i < std::min (a.size(), b.size()); ++i)
            worst = std::max (worst, std::abs (a[i] - b[i]));
        return worst;
    }
}

TEST (Lv2Plugin, StartsOnThePortValuesAsAPreparedProcessorStartsOnItsParameters)
{
    // The host's values when the plug-in is activated take effect at once, with no glide from the
    // defaults; so does a fresh start after a second activation.
    const std::array<float, 4> values { 0.9f, 0.8f, 1.0f, 0.3f };

    Rig rig;
    rig.controls = values;

    for (int activation = 0; activation < 2; ++activation)
    {
        ProcessorHarness reference;
        reference.setAll (values[0], values[1], values[2], values[3]);
        reference.prepare (rate, blockSize);

        rig.plugin.activate();
        Noise noise;
        float worst = 0.0f;
        for (int block = 0; block < 50; ++block)
        {
            const auto left = noise.next(), right = noise.next();
            const auto out = rig.run (left, right);

            juce::AudioBuffer<float> expected (2, blockSize);
            std::copy (left.begin(), left.end(), expected.getWritePointer (0));
            std::copy (right.begin(), right.end(), expected.getWritePointer (1));
            reference.processor.processBlock (expected, reference.midi);

            std::vector<float> flat (expected.getReadPointer (0), expected.getReadPointer (0) + blockSize);
            flat.insert (flat.end(), expected.getReadPointer (1), expected.getReadPointer (1) + blockSize);
            worst = std::max (worst, largestDifference (out, flat));
        }
        rig.plugin.deactivate();
        EXPECT_EQ (worst, 0.0f) << "activation " << activation;
    }
}

TEST (Lv2Plugin, SoundsTheSameWhateverBuffersTheHostShares)
{
    // Hosts may process in place, and may hand one buffer to an input and the other output.
    struct Case { const char* name; std::array<int, 4> connection; };
    const Case cases[] = { { "in place", { 0, 1, 0, 1 } },
                           { "crosswise", { 0, 1, 1, 0 } },
                           { "left out on right in", { 0, 1, 1, 3 } },
                           { "right out on left in", { 0, 1, 2, 0 } } };

    for (const auto& c : cases)
    {
        Rig separate, shared (c.connection);
        separate.controls = shared.controls = { 0.2f, 0.7f, 0.9f, 0.4f };
        separate.plugin.activate();
        shared.plugin.activate();

        Noise noise;
        float worst = 0.0f;
        for (int block = 0; block < 20; ++block)
        {
            const auto left = noise.next(), right = noise.next();
            worst = std::max (worst, largestDifference (separate.run (left, right), shared.run (left, right)));
        }
        EXPECT_EQ (worst, 0.0f) << c.name;
    }
}

TEST (Lv2Plugin, ANaNInAControlPortLeavesItsParameterAsItWas)
{
    // A NaN would poison the filters for good; the plug-in keeps the last good value instead.
    Rig steady, poisoned;
    steady.controls = poisoned.controls = { 0.9f, 0.6f, 0.8f, 0.5f };
    steady.plugin.activate();
    poisoned.plugin.activate();

    Noise noise;
    float worst = 0.0f;
    bool finite = true;
    for (int block = 0; block < 40; ++block)
    {
        if (block == 10)
            poisoned.controls = { std::nanf (""), std::nanf (""), std::nanf (""), std::nanf ("") };

        const auto left = noise.next(), right = noise.next();
        const auto a = steady.run (left, right), b = poisoned.run (left, right);
        for (float sample : b)
            finite = finite && std::isfinite (sample);
        worst = std::max (worst, largestDifference (a, b));
    }

    EXPECT_TRUE (finite);
    EXPECT_EQ (worst, 0.0f);
    EXPECT_FLOAT_EQ (poisoned.plugin.processor->getParameters()[ParameterIndex::pan]->getValue(), 0.9f);
}
