// processBlock speed: 512-sample stereo blocks at 48 kHz, with the controls idle (steady state)
// and with all four controls gliding (automation), each beside a plain reference of the same
// per-sample chain that recomputes every coefficient for every sample. Reported as nanoseconds
// per stereo frame and as a real-time factor; the summary prints the speed-up over the reference.

#include "engine/ToviAudioProcessor.h"
#include "tests/support/ReferenceChain.h"

#include <benchmark/benchmark.h>

#include <iostream>
#include <map>
#include <random>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    struct Input
    {
        juce::AudioBuffer<float> buffer { 2, blockSize };

        Input()
        {
            std::mt19937 rng (1);
            std::uniform_real_distribution<float> noise (-0.5f, 0.5f);
            for (int ch = 0; ch < 2; ++ch)
                for (int n = 0; n < blockSize; ++n)
                    buffer.setSample (ch, n, noise (rng));
        }
    };

    // Control settings for the automation case: every block all four controls get new targets, so
    // their glides never settle.
    ReferenceChain::Controls automationTargets (int64_t block)
    {
        const auto phase = (float) (block % 64) / 64.0f;
        return { phase, 1.0f - phase, 0.25f + 0.5f * phase, 0.9f - 0.8f * phase };
    }

    void reportFrames (benchmark::State& state)
    {
        state.SetItemsProcessed (state.iterations() * blockSize);
    }

    void setControls (ToviAudioProcessor& processor, const ReferenceChain::Controls& c)
    {
        const float values[] = { c.pan, c.rolloff, c.size, c.crossover };
        for (int i = 0; i < 4; ++i)
            processor.getParameters()[i]->setValue (values[i]);
    }

    void processBlock (benchmark::State& state, bool automation)
    {
        ToviAudioProcessor processor;
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        setControls (processor, { 0.8f, 0.7f, 0.9f, 0.4f });
        processor.prepareToPlay (sampleRate, blockSize);

        Input input;
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        int64_t block = 0;

        for (auto _ : state)
        {
            if (automation)
                setControls (processor, automationTargets (block++));
            for (int ch = 0; ch < 2; ++ch)
                buffer.copyFrom (ch, 0, input.buffer, ch, 0, blockSize);
            processor.processBlock (buffer, midi);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }

        reportFrames (state);
    }

    void referenceChain (benchmark::State& state, bool automation)
    {
        ReferenceChain reference;
        const ReferenceChain::Controls idle { 0.8f, 0.7f, 0.9f, 0.4f };
        reference.prepare (sampleRate, idle);

        Input input;
        std::vector<float> left (blockSize), right (blockSize);
        int64_t block = 0;

        for (auto _ : state)
        {
            const juce::ScopedNoDenormals noDenormals;
            reference.setTargets (automation ? automationTargets (block++) : idle);
            reference.process (input.buffer.getReadPointer (0), input.buffer.getReadPointer (1),
                               left.data(), right.data(), blockSize, false);
            benchmark::DoNotOptimize (left.data());
        }

        reportFrames (state);
    }
}

BENCHMARK_CAPTURE (processBlock, steady, false);
BENCHMARK_CAPTURE (referenceChain, steady, false);
BENCHMARK_CAPTURE (processBlock, automation, true);
BENCHMARK_CAPTURE (referenceChain, automation, true);

namespace
{
    // Prints the usual table, then how many times faster the product is than the reference.
    class RatioReporter : public benchmark::ConsoleReporter
    {
    public:
        void ReportRuns (const std::vector<Run>& runs) override
        {
            ConsoleReporter::ReportRuns (runs);
            for (const auto& run : runs)
                if (run.run_type == Run::RT_Iteration)
                    nsPerFrame[run.benchmark_name()] = run.GetAdjustedRealTime() / blockSize;
        }

        void Finalize() override
        {
            ConsoleReporter::Finalize();
            for (const char* scenario : { "steady", "automation" })
            {
                const auto product = nsPerFrame["processBlock/" + std::string (scenario)];
                const auto reference = nsPerFrame["referenceChain/" + std::string (scenario)];
                if (product > 0.0 && reference > 0.0)
                    std::cout << scenario << ": " << product << " ns per stereo frame (real-time factor "
                              << realtimeFactor (product) << "); reference " << reference << " ns (real-time factor "
                              << realtimeFactor (reference) << "); " << reference / product << " times faster\n";
            }
        }

    private:
        // How many times faster than real time at 48 kHz.
        static double realtimeFactor (double nsPerFrame) { return 1.0e9 / sampleRate / nsPerFrame; }

        std::map<std::string, double> nsPerFrame;
    };
}

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    return 0;
}
