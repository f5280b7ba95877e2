#pragma once

// Prints Google Benchmark's usual table, then a summary in nanoseconds per stereo frame.
//
// Benchmarks are named "<subject>/<case>": the subject is what runs (processBlock, hosted,
// referenceChain), the case what it is fed (steady, automation, steadyRepeating). Each figure is
// the best CPU time of the repetitions, which is the least disturbed by other work on the
// machine. The summary gives each subject's figure beside the plain reference of the same case,
// and the canary: the steady case fed one repeating block against the same case fed noise that
// does not repeat. A gap between the two means a branch that depends on the audio.

#include "bench/AudioFeed.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace bench
{
    class FrameCostReporter : public benchmark::ConsoleReporter
    {
    public:
        void ReportRuns (const std::vector<Run>& runs) override
        {
            ConsoleReporter::ReportRuns (runs);

            for (const auto& run : runs)
            {
                if (run.run_type != Run::RT_Iteration || run.error_occurred)
                    continue;

                const auto name = run.run_name.function_name;   // "processBlock/steady"
                const double ns = run.GetAdjustedCPUTime() / blockSize;
                auto found = nsPerFrame.find (name);
                if (found == nsPerFrame.end() || ns < found->second)
                    nsPerFrame[name] = ns;
                ++repetitions[name];
            }
        }

        void Finalize() override
        {
            ConsoleReporter::Finalize();

            std::printf ("\nns per stereo frame, CPU time, best of the runs (%.0f Hz, %d-sample blocks):\n",
                         sampleRate, blockSize);

            for (const auto& [name, ns] : nsPerFrame)
            {
                const auto scenario = name.substr (name.find ('/') + 1);
                const auto reference = figure ("referenceChain/" + std::string (scenario == "automation" ? "automation" : "steady"));

                std::printf ("  %-30s %7.2f ns  (real-time factor %5.0f, %d runs)", name.c_str(), ns,
                             1.0e9 / sampleRate / ns, repetitions[name]);
                if (reference > 0.0 && name.rfind ("referenceChain/", 0) != 0)
                    std::printf ("  %5.2f times faster than the reference", reference / ns);
                std::printf ("\n");
            }

            for (const char* subject : { "processBlock", "hosted" })
            {
                const auto noise = figure (std::string (subject) + "/steady");
                const auto repeating = figure (std::string (subject) + "/steadyRepeating");
                if (noise > 0.0 && repeating > 0.0)
                    std::printf ("Canary, %s: %.2f ns fed one repeating block, %.2f ns fed noise that does not repeat"
                                 " (%+.1f %%; a gap means a branch on the audio)\n",
                                 subject, repeating, noise, 100.0 * (noise - repeating) / repeating);
            }
        }

    private:
        double figure (const std::string& name) const
        {
            const auto found = nsPerFrame.find (name);
            return found != nsPerFrame.end() ? found->second : 0.0;
        }

        std::map<std::string, double> nsPerFrame;
        std::map<std::string, int> repetitions;
    };

    // Runs the benchmarks the command line selects with the reporter above, three repetitions of
    // each unless the command line says otherwise.
    inline int runBenchmarks (int argc, char** argv)
    {
        std::vector<char*> arguments (argv, argv + argc);
        char defaultRepetitions[] = "--benchmark_repetitions=3";
        const bool repetitionsGiven = std::any_of (arguments.begin(), arguments.end(), [] (const char* a)
                                                   { return std::strncmp (a, "--benchmark_repetitions", 23) == 0; });
        if (! repetitionsGiven)
            arguments.push_back (defaultRepetitions);

        int count = (int) arguments.size();
        arguments.push_back (nullptr);
        benchmark::Initialize (&count, arguments.data());
        FrameCostReporter reporter;
        benchmark::RunSpecifiedBenchmarks (&reporter);
        benchmark::Shutdown();
        return 0;
    }
}
