// processBlock speed, the processor called directly: 512-sample stereo blocks at 48 kHz of noise
// that does not repeat, with the controls idle (steady) and with all four controls gliding
// (automation), beside the plain reference of the same per-sample chain that recomputes every
// coefficient for every sample. The steady case fed one repeating block is the canary for
// branches on the audio. tovi_hosted_bench measures the same through the built VST3 bundle.

#include "bench/FrameCostReporter.h"
#include "bench/QuietestProcessor.h"
#include "bench/ReferenceChainBench.h"
#include "plugin/ToviAudioProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
    using namespace bench;

    void setControls (ToviAudioProcessor& processor, const ReferenceChain::Controls& c)
    {
        const float values[] = { c.pan, c.rolloff, c.size, c.crossover };
        for (int i = 0; i < 4; ++i)
            processor.getParameters()[i]->setValue (values[i]);
    }

    void processBlock (benchmark::State& state, bool automation, AudioFeed::Kind feedKind)
    {
        ToviAudioProcessor processor;
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        setControls (processor, steadyControls);
        processor.prepareToPlay (sampleRate, blockSize);

        AudioFeed feed (feedKind);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        int64_t block = 0;
        state.counters["processor"] = moveToQuietestProcessor();

        for (auto _ : state)
        {
            if (automation)
                setControls (processor, automationControls (block++));
            feed.next (buffer.getWritePointer (0), buffer.getWritePointer (1), blockSize);
            processor.processBlock (buffer, midi);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }

        state.SetItemsProcessed (state.iterations() * blockSize);
    }
}

BENCHMARK_CAPTURE (processBlock, steady, false, AudioFeed::Kind::noise);
BENCHMARK_CAPTURE (processBlock, steadyRepeating, false, AudioFeed::Kind::repeatingBlock);
BENCHMARK_CAPTURE (referenceChain, steady, false);
BENCHMARK_CAPTURE (processBlock, automation, true, AudioFeed::Kind::noise);
BENCHMARK_CAPTURE (referenceChain, automation, true);

int main (int argc, char** argv)
{
    return bench::runBenchmarks (argc, argv);
}
