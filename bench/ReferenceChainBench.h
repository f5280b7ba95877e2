#pragma once

#include "bench/AudioFeed.h"
#include "bench/QuietestProcessor.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <benchmark/benchmark.h>

namespace bench
{
    // Runs the plain reference chain of the given case, the yardstick of every other figure, under
    // the same flush-to-zero mode the plug-in sets for its blocks.
    inline void referenceChain (benchmark::State& state, bool automation)
    {
        ReferenceChain reference;
        reference.prepare (sampleRate, steadyControls);

        AudioFeed feed (AudioFeed::Kind::noise);
        std::vector<float> left (blockSize), right (blockSize);
        int64_t block = 0;
        state.counters["processor"] = moveToQuietestProcessor();

        for (auto _ : state)
        {
            const juce::ScopedNoDenormals noDenormals;
            feed.next (left.data(), right.data(), blockSize);
            reference.setTargets (automation ? automationControls (block++) : steadyControls);
            reference.process (left.data(), right.data(), left.data(), right.data(), blockSize, false);
            benchmark::DoNotOptimize (left.data());
            benchmark::DoNotOptimize (right.data());
        }

        state.SetItemsProcessed (state.iterations() * blockSize);
    }
}
