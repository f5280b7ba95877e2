// What an instance costs a host, as a session of many tracks pays it: the built Tovi.vst3 bundle
// loaded through JUCE's VST3 hosting, and the built Tovi.lv2 through JUCE's LV2 hosting, 32
// instances made one after another (create and prepareToPlay) and kept alive, with 1, 500 or 5000
// user presets in 20 folders on disk beside the factory presets.
//
// Each case reports the median and the largest wall time of the 32 instances, the median CPU time
// of the host's thread for one (on a busy machine the wall time also holds the waits for a core),
// the first instance of the set on its own (it may be the one that reads the preset folders), and
// the memory each instance takes from the allocator (its heap blocks and mapped buffers, touched
// or not). The folders are made in a private temporary folder; the process's XDG_DATA_HOME and
// XDG_DATA_DIRS point there before the first instance.
//
//   build/bench/tovi_instance_bench [--bundle <Tovi.vst3>] [Google Benchmark options]
//
// --bundle times another build's VST3 bundle (the one built beside this program by default).
//
// JUCE's VST3 wrapper on Linux makes each instance while holding its message thread, which, until
// a host attaches its run loop (when an editor opens), polls for messages once a millisecond: the
// VST3 cases' wall time holds that wait, which the LV2 (a wrapper of our own) does not have.

#include "BuildPaths.h"
#include "presets/PresetFormat.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int instancesPerSession = 32;
    constexpr int userFolders = 20;

    juce::String bundlePath = BuildPaths::vst3Bundle;

    enum class Format { vst3, lv2 };

    // A Tovi.lv2 in the standard folders would be found before the built one.
    bool lv2InstalledElsewhere()
    {
        const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
        for (const auto& folder : { home.getChildFile (".lv2"), juce::File ("/usr/lib/lv2"), juce::File ("/usr/local/lib/lv2") })
            if (folder.getChildFile ("Tovi.lv2/manifest.ttl").exists())
                return true;
        return false;
    }

    double threadCpuMs()
    {
        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return (double) t.tv_sec * 1000.0 + (double) t.tv_nsec / 1.0e6;
    }

    // Bytes the process has taken from the allocator (small blocks and mapped large ones).
    int64_t allocatedBytes()
    {
        const auto info = mallinfo2();
        return (int64_t) (info.uordblks + info.hblkhd);
    }

    // The data folders of one case: the built factory presets and `userPresets` user presets
    // spread over 20 sub-folders of the user preset folder (the first ones in its root).
    class PresetFolders
    {
    public:
        explicit PresetFolders (int userPresets)
        {
            const auto machine = root.getChildFile ("machine/Hollbrink/Tovi/Factory Presets");
            machine.getParentDirectory().createDirectory();
            juce::File (BuildPaths::factoryPresets).copyDirectoryTo (machine);

            juce::MemoryOutputStream payload;
            for (float value : { 0.3f, 0.6f, 0.2f, 0.4f })
                payload.writeFloat (value);
            for (int i = 0; i < 8; ++i)
                payload.writeInt (8388608);
            payload.writeByte (1);
            auto preset = payload.getMemoryBlock();
            encodePreset (preset);

            const auto user = root.getChildFile ("user/Hollbrink/Tovi/User Presets");
            for (int i = 0; i < userPresets; ++i)
            {
                const auto folder = i < userPresets / (userFolders + 1) || userPresets < userFolders
                                        ? user
                                        : user.getChildFile (juce::String (i % userFolders + 1).paddedLeft ('0', 2) + "_Folder " + juce::String (i % userFolders));
                folder.createDirectory();
                folder.getChildFile ("Preset " + juce::String (i) + ".tovipreset").replaceWithData (preset.getData(), preset.getSize());
            }
        }

        ~PresetFolders() { root.deleteRecursively(); }

        // Folders changed in the last few milliseconds are read again by every instance (a second
        // change in the same clock tick would not show in their times); a user's folders have
        // long settled when a session loads.
        static void letSettle() { juce::Thread::sleep (100); }

        juce::String userData() const    { return root.getChildFile ("user").getFullPathName(); }
        juce::String machineData() const { return root.getChildFile ("machine").getFullPathName(); }

    private:
        const juce::File root = juce::File::createTempFile ("tovi-instance-bench");
    };

    std::unique_ptr<juce::AudioPluginInstance> makeInstance (juce::AudioPluginFormatManager& formats,
                                                             const juce::PluginDescription& type)
    {
        juce::String error;
        auto instance = formats.createPluginInstance (type, sampleRate, blockSize, error);
        if (instance != nullptr)
        {
            instance->setRateAndBufferSizeDetails (sampleRate, blockSize);
            instance->prepareToPlay (sampleRate, blockSize);
        }
        return instance;
    }

    void session (benchmark::State& state, Format format)
    {
        const auto userPresets = (int) state.range (0);
        const PresetFolders folders (userPresets);
        PresetFolders::letSettle();
        setenv ("XDG_DATA_HOME", folders.userData().toRawUTF8(), 1);
        setenv ("XDG_DATA_DIRS", folders.machineData().toRawUTF8(), 1);

        juce::AudioPluginFormatManager formats;
        juce::OwnedArray<juce::PluginDescription> types;

        if (format == Format::vst3)
        {
            formats.addFormat (new juce::VST3PluginFormat());
            formats.getFormat (0)->findAllTypesForFile (types, bundlePath);
        }
        else
        {
            if (lv2InstalledElsewhere())
            {
                state.SkipWithError ("a Tovi.lv2 is installed in a standard folder and would stand in for the built one");
                return;
            }

            auto* lv2 = new juce::LV2PluginFormat();
            formats.addFormat (lv2);
            lv2->searchPathsForPlugins (juce::FileSearchPath (juce::File (BuildPaths::lv2Bundle).getParentDirectory().getFullPathName()), false, false);
            lv2->findAllTypesForFile (types, "https://hollbrink.audio/plugins/tovi");
        }

        if (types.isEmpty())
        {
            state.SkipWithError ("cannot load the bundle");
            return;
        }

        std::vector<double> times, cpuTimes, firsts;
        double bytesPerInstance = 0.0;

        for (auto _ : state)
        {
            std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;

            // The first instance of this set of folders: it reads them when no other instance did.
            auto start = std::chrono::steady_clock::now();
            instances.push_back (makeInstance (formats, *types[0]));
            firsts.push_back (std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count());

            const auto allocatedBefore = allocatedBytes();

            for (int i = 0; i < instancesPerSession; ++i)
            {
                const auto cpuStart = threadCpuMs();
                start = std::chrono::steady_clock::now();
                instances.push_back (makeInstance (formats, *types[0]));
                times.push_back (std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count());
                cpuTimes.push_back (threadCpuMs() - cpuStart);

                if (instances.back() == nullptr)
                {
                    state.SkipWithError ("an instance could not be made");
                    return;
                }
            }

            bytesPerInstance = (double) (allocatedBytes() - allocatedBefore) / instancesPerSession;

            state.PauseTiming();
            instances.clear();
            state.ResumeTiming();
        }

        const auto median = [] (std::vector<double> values)
        {
            std::sort (values.begin(), values.end());
            return values.empty() ? 0.0 : values[values.size() / 2];
        };

        state.counters["median_ms"] = median (times);
        state.counters["cpu_median_ms"] = median (cpuTimes);
        state.counters["max_ms"] = times.empty() ? 0.0 : *std::max_element (times.begin(), times.end());
        state.counters["first_ms"] = median (firsts);
        state.counters["KB_per_instance"] = bytesPerInstance / 1024.0;
        state.SetItemsProcessed ((int64_t) times.size());
    }
}

BENCHMARK_CAPTURE (session, vst3, Format::vst3)->ArgName ("userPresets")->Arg (1)->Arg (500)->Arg (5000)->Unit (benchmark::kMillisecond)->Iterations (5);
BENCHMARK_CAPTURE (session, lv2, Format::lv2)->ArgName ("userPresets")->Arg (1)->Arg (500)->Arg (5000)->Unit (benchmark::kMillisecond)->Iterations (5);

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;

    for (int i = 1; i + 1 < argc; ++i)
    {
        if (juce::String (argv[i]) == "--bundle")
        {
            bundlePath = argv[i + 1];
            for (int j = i; j + 2 <= argc; ++j)
                argv[j] = argv[j + 2];
            argc -= 2;
            break;
        }
    }

    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
