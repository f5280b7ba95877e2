// The LV2 plug-in's run() is the audio thread as well: with the host moving the control ports
// between blocks, the first block after activation (which starts the signal chain) and every block
// after it neither allocate nor take a lock.

#include "lv2/Lv2Plugin.h"
#include "tests/realtime/RealtimeSpy.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

TEST (AudioThread, Lv2RunNeitherAllocatesNorLocks)
{
    Lv2Plugin plugin (48000.0, nullptr);

    constexpr int maxBlock = 512;
    std::vector<float> inLeft (maxBlock), inRight (maxBlock), outLeft (maxBlock), outRight (maxBlock);
    std::array<float, ParameterIndex::count> controls { 0.5f, 0.5f, 0.5f, 0.5f };

    plugin.connectPort (Lv2Ports::inputLeft, inLeft.data());
    plugin.connectPort (Lv2Ports::inputRight, inRight.data());
    plugin.connectPort (Lv2Ports::outputLeft, outLeft.data());
    plugin.connectPort (Lv2Ports::outputRight, outRight.data());
    for (int i = 0; i < ParameterIndex::count; ++i)
        plugin.connectPort (Lv2Ports::controlPort (i), &controls[(size_t) i]);

    std::mt19937 rng (5);
    std::uniform_real_distribution<float> value (0.0f, 1.0f);
    long allocations = 0, locks = 0;

    for (int activation = 0; activation < 2; ++activation)
    {
        plugin.activate();

        for (int block = 0; block < 300; ++block)
        {
            if (block % 3 == 0)
                for (auto& control : controls)
                    control = value (rng);

            for (int n = 0; n < maxBlock; ++n)
            {
                inLeft[(size_t) n] = value (rng) - 0.5f;
                inRight[(size_t) n] = value (rng) - 0.5f;
            }

            const auto length = (uint32_t) (block % 41 == 0 ? 0 : 1 + block % maxBlock);
            RealtimeSpy::Scope spy;
            plugin.run (length);
            allocations += spy.counts().allocations;
            locks += spy.counts().locks;
        }

        plugin.deactivate();
    }

    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (locks, 0);
}
