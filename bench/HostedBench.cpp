// processBlock speed as a host pays it: the built Tovi.vst3 bundle loaded through JUCE's VST3
// hosting, so the plug-in wrapper's work is in the figure. The same cases as tovi_bench: noise
// that does not repeat, controls idle (steady) or gliding (automation), the steady case fed one
// repeating block as the canary, and the plain reference beside them.
//
//   build/bench/tovi_hosted_bench [Google Benchmark options]

#include "BuildPaths.h"
#include "bench/FrameCostReporter.h"
#include "bench/QuietestProcessor.h"
#include "bench/ReferenceChainBench.h"
#include "tools/tovi-render/PluginAccess.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <benchmark/benchmark.h>

#include <cstdlib>


namespace
{
    using namespace bench;

    constexpr const char* parameterIds[] = { "0Pan", "1Rolloff", "2Size", "3Crossover Freq" };

    std::unique_ptr<juce::AudioPluginInstance> loadBundle (juce::String& error)
    {
        juce::AudioPluginFormatManager formats;
        formats.addFormat (new juce::VST3PluginFormat());

        juce::OwnedArray<juce::PluginDescription> types;
        formats.getFormat (0)->findAllTypesForFile (types, BuildPaths::vst3Bundle);
        if (types.isEmpty())
        {
            error = juce::String ("cannot load ") + BuildPaths::vst3Bundle;
            return nullptr;
        }

        return formats.createPluginInstance (*types[0], sampleRate, blockSize, error);
    }

    void hosted (benchmark::State& state, bool automation, AudioFeed::Kind feedKind)
    {
        juce::String error;
        auto plugin = loadBundle (error);
        if (plugin == nullptr)
        {
            state.SkipWithError (error.toRawUTF8());
            return;
        }

        juce::AudioProcessorParameter* parameters[4] {};
        for (int i = 0; i < 4; ++i)
            if ((parameters[i] = PluginAccess::parameter (*plugin, parameterIds[i])) == nullptr)
            {
                state.SkipWithError ("the bundle is not a Tovi plug-in");
                return;
            }

        const auto setControls = [&parameters] (const ReferenceChain::Controls& c)
        {
            const float values[] = { c.pan, c.rolloff, c.size, c.crossover };
            for (int i = 0; i < 4; ++i)
                parameters[i]->setValueNotifyingHost (values[i]);
        };

        setControls (steadyControls);
        plugin->prepareToPlay (sampleRate, blockSize);

        AudioFeed feed (feedKind);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        int64_t block = 0;
        state.counters["processor"] = moveToQuietestProcessor();

        for (auto _ : state)
        {
            if (automation)
                setControls (automationControls (block++));
            feed.next (buffer.getWritePointer (0), buffer.getWritePointer (1), blockSize);
            plugin->processBlock (buffer, midi);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }

        state.SetItemsProcessed (state.iterations() * blockSize);
        plugin->releaseResources();
    }
}

BENCHMARK_CAPTURE (hosted, steady, false, AudioFeed::Kind::noise);
BENCHMARK_CAPTURE (hosted, steadyRepeating, false, AudioFeed::Kind::repeatingBlock);
BENCHMARK_CAPTURE (referenceChain, steady, false);
BENCHMARK_CAPTURE (hosted, automation, true, AudioFeed::Kind::noise);
BENCHMARK_CAPTURE (referenceChain, automation, true);

int main (int argc, char** argv)
{
    // No display is needed. With DISPLAY empty JUCE would connect to ":0", which on a shared
    // machine may be another program's private X server: when that goes, it takes this process
    // (and its figures) with it.
    setenv ("DISPLAY", "none", 1);
    const juce::ScopedJuceInitialiser_GUI juce;
    return bench::runBenchmarks (argc, argv);
}
