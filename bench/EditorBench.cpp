// The editor as a user meets it, in real windows on an X display (a private Xvfb when the process
// has none), with the built asset archive and factory presets installed in private data folders:
//
//   editorOpen/freshProcess   createEditor to the first painted frame of its window, in a process
//                             that never opened one before (each iteration runs this program
//                             again with --open-once): the images decoded, the fonts set up. With
//                             the system's fonts, and with 1000 font files more in the user's font
//                             folder ($XDG_DATA_HOME/fonts, one of those JUCE reads), as on a
//                             desktop with a large font collection. Counters: the process's CPU
//                             time in the open (the wall time of a busy machine is mostly waiting)
//                             and how many of the extra font files the open read (JUCE's own
//                             default typeface reads every font file of the machine)
//   editorOpen/again          the same in a process that has opened editors before
//   versionText/<font>        drawing "v1.0.2" at height 12 in a fresh process whose editor fonts
//                             (the archive's) are already in use: in the default typeface of the
//                             editor's look (what the editor does; the look made first), in JUCE's
//                             own default typeface (which first reads every font file), and in the
//                             archive's Roboto
//   editorFrame/zoom:Z        one poll with moving levels and correlation and the repaint it
//                             causes, painted as the window's peer does, without the X server
//   runningEditor/zoom:Z      10 s of real polls while an audio thread plays music through the
//                             processor (levels and correlation moving): the process's CPU time
//                             less the audio thread's own, in percent of one core; repaints per s
//   idleEditor                after the audio stopped and the meters settled: repaints in 2 s
//   bareTimer                 the reference: an empty 16 ms timer beside an empty window
//
// Run build/bench/tovi_editor_bench by hand.

#include "BuildPaths.h"
#include "bench/MusicLevels.h"
#include "editor/ToviAudioProcessorEditor.h"
#include "plugin/ToviAudioProcessor.h"
#include "tests/support/VirtualDisplay.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <time.h>

#include <sys/inotify.h>
#include <unistd.h>

namespace juce { bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages); }

namespace
{
    using Clock = std::chrono::steady_clock;

    double millisecondsSince (Clock::time_point start)
    {
        return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
    }

    double cpuSeconds (clockid_t clock)
    {
        timespec t {};
        clock_gettime (clock, &t);
        return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
    }

    // Dispatches messages as a host's message loop does (sleeping until the next one) until
    // `done` or `milliseconds` have passed.
    template <typename Condition>
    bool runMessageLoop (double milliseconds, Condition done)
    {
        const auto start = Clock::now();

        while (! done())
        {
            if (millisecondsSince (start) > milliseconds)
                return false;

            if (! juce::dispatchNextMessageOnSystemQueue (true))
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }

        return true;
    }

    void runMessageLoopFor (double milliseconds)
    {
        const auto start = Clock::now();

        while (millisecondsSince (start) < milliseconds)
            juce::dispatchNextMessageOnSystemQueue (false);
    }

    // The product's data folders in a private place: the built archive and factory presets
    // machine-wide, a fresh user folder. The environment points the processor at them.
    struct PrivateDataFolders
    {
        PrivateDataFolders()
        {
            const auto product = root.getChildFile ("machine/Hollbrink/Tovi");
            product.getChildFile ("appdata").createDirectory();
            root.getChildFile ("user").createDirectory();
            juce::File (BuildPaths::assetArchive).copyFileTo (product.getChildFile ("appdata/Assets.hba"));
            juce::File (BuildPaths::factoryPresets).copyDirectoryTo (product.getChildFile ("Factory Presets"));
            setenv ("XDG_DATA_HOME", root.getChildFile ("user").getFullPathName().toRawUTF8(), 1);
            setenv ("XDG_DATA_DIRS", root.getChildFile ("machine").getFullPathName().toRawUTF8(), 1);
        }

        ~PrivateDataFolders()  { root.deleteRecursively(); }

        const juce::File root = juce::File::createTempFile ("tovi-editor-bench");
    };

    // The host's window: it holds the editor at the editor's (zoomed) size and notes its paints
    // and every repaint asked for anywhere inside it.
    struct HostWindow : juce::Component
    {
        // Sees every repaint asked for inside the window (they all pass the top-level component).
        struct RepaintCounter : juce::CachedComponentImage
        {
            explicit RepaintCounter (HostWindow& w) : window (w) {}
            void paint (juce::Graphics&) override {}
            bool invalidateAll() override                                { return invalidate (window.getLocalBounds()); }
            bool invalidate (const juce::Rectangle<int>& area) override  { ++window.repaints; window.dirty.add (area); return true; }
            void releaseResources() override {}
            HostWindow& window;
        };

        explicit HostWindow (juce::AudioProcessorEditor& e, bool onDesktop = true) : editor (e)
        {
            setOpaque (true);
            addAndMakeVisible (editor);
            childBoundsChanged (&editor);
            setCachedComponentImage (new RepaintCounter (*this));

            if (onDesktop)
                addToDesktop (0);

            setVisible (true);
        }

        ~HostWindow() override  { removeChildComponent (&editor); }

        void childBoundsChanged (juce::Component*) override
        {
            const auto area = getLocalArea (&editor, editor.getLocalBounds());
            setSize (area.getWidth(), area.getHeight());
        }

        void paint (juce::Graphics& g) override  { g.fillAll (juce::Colours::black); }

        void paintOverChildren (juce::Graphics&) override  { ++paints; }

        juce::Component& editor;
        std::atomic<int> repaints { 0 };
        juce::RectangleList<int> dirty;
        int paints = 0;
    };

    // createEditor to the first painted frame of the window that holds it, in milliseconds.
    double openEditorOnce (ToviAudioProcessor& processor)
    {
        const auto start = Clock::now();
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        HostWindow window (*editor);
        const auto painted = runMessageLoop (5000.0, [&] { return window.paints > 0; });
        const auto elapsed = millisecondsSince (start);
        window.removeFromDesktop();
        return painted ? elapsed : -1.0;
    }

    // What a fresh process reports on its standard output: milliseconds of wall time, then of the
    // process's CPU time.
    struct FreshProcessTimes
    {
        double wallMs = -1.0, cpuMs = -1.0;
    };

    FreshProcessTimes runFreshProcess (const juce::StringArray& arguments)
    {
        juce::StringArray command;
        command.add (juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName());
        command.addArray (arguments);

        juce::ChildProcess child;
        if (! child.start (command))
            return {};

        const auto output = juce::StringArray::fromTokens (child.readAllProcessOutput().trim(), " \n", "");
        child.waitForProcessToFinish (10000);

        if (output.size() < 2)
            return {};

        return { output[0].getDoubleValue(), output[1].getDoubleValue() };
    }

    // The user's font folder of the private data folders ($XDG_DATA_HOME/fonts), filled with
    // `count` font files: hard links to (else copies of) the system's own font files, in turn,
    // under new names, as a desktop with a large font collection has them.
    struct ManyFonts
    {
        explicit ManyFonts (int count)
        {
            folder.createDirectory();
            juce::Array<juce::File> system;
            for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/usr/share/fonts"), true, "*.ttf;*.otf"))
                system.add (entry.getFile().getLinkedTarget());

            for (int i = 0; i < count && ! system.isEmpty(); ++i)
            {
                const auto& source = system.getReference (i % system.size());
                const auto copy = folder.getChildFile ("font" + juce::String (i) + source.getFileExtension());

                if (::link (source.getFullPathName().toRawUTF8(), copy.getFullPathName().toRawUTF8()) != 0)
                    source.copyFileTo (copy);
            }
        }

        ~ManyFonts()  { folder.deleteRecursively(); }

        const juce::File folder { juce::File (juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {})).getChildFile ("fonts") };
    };

    // Counts the files opened in a folder (not below it) while it lives.
    class FileOpenCounter
    {
    public:
        explicit FileOpenCounter (const juce::File& folder)
            : watcher (inotify_init1 (IN_NONBLOCK))
        {
            if (watcher >= 0)
                inotify_add_watch (watcher, folder.getFullPathName().toRawUTF8(), IN_OPEN);
        }

        ~FileOpenCounter()
        {
            if (watcher >= 0)
                close (watcher);
        }

        // The distinct files opened since the last call.
        int take()
        {
            std::set<std::string> names;
            alignas (inotify_event) char buffer[65536];

            for (ssize_t length; watcher >= 0 && (length = read (watcher, buffer, sizeof (buffer))) > 0;)
            {
                for (ssize_t at = 0; at < length;)
                {
                    const auto* event = reinterpret_cast<const inotify_event*> (buffer + at);
                    if (event->len > 0)
                        names.insert (event->name);
                    at += (ssize_t) (sizeof (inotify_event) + event->len);
                }
            }

            return (int) names.size();
        }

    private:
        const int watcher;
    };

    // Times fresh processes run with `arguments`: their wall time as the iteration time, their CPU
    // time and the extra font files they opened as counters.
    void timeFreshProcesses (benchmark::State& state, const juce::StringArray& arguments, const ManyFonts* fonts)
    {
        std::unique_ptr<FileOpenCounter> opens;
        if (fonts != nullptr)
            opens = std::make_unique<FileOpenCounter> (fonts->folder);

        double cpuMs = 0.0, fontFilesOpened = 0.0;

        for (auto _ : state)
        {
            const auto times = runFreshProcess (arguments);
            if (times.wallMs < 0.0)
                state.SkipWithError ("the fresh process failed");
            state.SetIterationTime (times.wallMs / 1000.0);
            cpuMs += times.cpuMs;
            fontFilesOpened += opens != nullptr ? opens->take() : 0;
        }

        state.counters["cpu_ms"] = benchmark::Counter (cpuMs, benchmark::Counter::kAvgIterations);
        state.counters["font_files_read"] = benchmark::Counter (fontFilesOpened, benchmark::Counter::kAvgIterations);
    }

    void editorOpenFreshProcess (benchmark::State& state)
    {
        std::unique_ptr<ManyFonts> fonts;
        if (state.range (0) > 0)
            fonts = std::make_unique<ManyFonts> ((int) state.range (0));

        timeFreshProcesses (state, { "--open-once" }, fonts.get());
    }

    void editorOpenAgain (benchmark::State& state)
    {
        ToviAudioProcessor processor;
        openEditorOnce (processor);

        for (auto _ : state)
            state.SetIterationTime (openEditorOnce (processor) / 1000.0);
    }

    void versionTextFreshProcess (benchmark::State& state, const char* font)
    {
        timeFreshProcesses (state, { "--version-text", font }, nullptr);
    }

    // Music through the processor on an audio thread, in real time: plucked notes that wander
    // between the sides with a bit of noise, so both levels and the correlation keep moving.
    struct AudioThread
    {
        explicit AudioThread (ToviAudioProcessor& p) : processor (p)
        {
            processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
            processor.prepareToPlay (sampleRate, blockSize);
            thread = std::thread ([this] { run(); });
        }

        ~AudioThread()  { stop(); }

        void stop()
        {
            running = false;
            if (thread.joinable())
                thread.join();
        }

        void run()
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer midi;
            std::mt19937 random (3);
            std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
            const auto blockTime = std::chrono::duration<double> ((double) blockSize / sampleRate);
            auto due = Clock::now();
            long n = 0;

            while (running)
            {
                for (int i = 0; i < blockSize; ++i, ++n)
                {
                    const auto t = (double) (n % 19200) / sampleRate;             // a note every 0.4 s
                    const auto balance = 0.5 + 0.5 * std::sin ((double) n / sampleRate * 0.7);
                    const auto pluck = (float) (0.5 * std::exp (-t * 5.0) * std::sin (juce::MathConstants<double>::twoPi * 220.0 * t));
                    buffer.setSample (0, i, pluck * (float) balance + 0.02f * noise (random));
                    buffer.setSample (1, i, pluck * (float) (1.0 - balance) + 0.02f * noise (random));
                }

                processor.processBlock (buffer, midi);
                ownCpuSeconds = cpuSeconds (CLOCK_THREAD_CPUTIME_ID);
                due += std::chrono::duration_cast<Clock::duration> (blockTime);
                std::this_thread::sleep_until (due);
            }
        }

        static constexpr double sampleRate = 48000.0;
        static constexpr int blockSize = 256;
        ToviAudioProcessor& processor;
        std::atomic<bool> running { true };
        std::atomic<double> ownCpuSeconds { 0.0 };
        std::thread thread;
    };

    void storeZoom (ToviAudioProcessor& processor, int percent)
    {
        processor.globalSettings.settingsFile->setValue ("Zoom", juce::String (percent));
        processor.globalSettings.settingsFile->save();
    }

    // One poll and the repaint it causes, as the window's peer does it: the dirty areas cleared
    // and painted through a context clipped to them, on the window's pixels (software renderer).
    // The processor's analysis values move as music moves them. No X server involved: this is
    // the plug-in's own share of a frame, deterministic enough to compare changes with.
    void editorFrame (benchmark::State& state)
    {
        const auto zoomPercent = (int) state.range (0);
        ToviAudioProcessor processor;
        storeZoom (processor, zoomPercent);
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        auto* toviEditor = dynamic_cast<ToviAudioProcessorEditor*> (editor.get());
        toviEditor->stopTimer();
        HostWindow window (*editor, false);
        juce::Image pixels (juce::Image::ARGB, window.getWidth(), window.getHeight(), true);
        {
            juce::Graphics first (pixels);
            window.paintEntireComponent (first, true);
        }

        MusicLevels left { 1.5f, 11 }, right { 1.5f, 11 };
        std::mt19937 random (5);
        std::uniform_real_distribution<float> drift (-0.15f, 0.15f);
        float correlation = 0.5f;
        double dirtyPixels = 0;

        for (auto _ : state)
        {
            correlation = juce::jlimit (-1.0f, 1.0f, correlation + drift (random));
            processor.correlation = correlation;
            processor.peakLeft = juce::Decibels::decibelsToGain (left.nextDb());
            processor.peakRight = juce::Decibels::decibelsToGain (right.nextDb());
            processor.lastProcessTimeMs = juce::Time::currentTimeMillis();

            window.dirty.clear();
            toviEditor->timerCallback();
            const auto dirty = window.dirty;

            for (const auto& area : dirty)
            {
                pixels.clear (area);
                dirtyPixels += area.getWidth() * area.getHeight();
            }

            juce::Graphics g (pixels);
            g.reduceClipRegion (dirty);
            window.paintEntireComponent (g, true);
        }

        state.counters["dirty_pixels"] = benchmark::Counter (dirtyPixels, benchmark::Counter::kAvgIterations);
    }

    void runningEditor (benchmark::State& state)
    {
        const auto zoomPercent = (int) state.range (0);

        for (auto _ : state)
        {
            ToviAudioProcessor processor;
            storeZoom (processor, zoomPercent);
            AudioThread audio (processor);
            std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
            HostWindow window (*editor);
            runMessageLoopFor (1000.0);

            const auto startRepaints = window.repaints.load();
            const auto startPaints = window.paints;
            const auto audioStart = audio.ownCpuSeconds.load();
            const auto processStart = cpuSeconds (CLOCK_PROCESS_CPUTIME_ID);
            const auto wallStart = Clock::now();
            runMessageLoopFor (10000.0);
            const auto wallSeconds = millisecondsSince (wallStart) / 1000.0;

            // Everything the process spent, less what the audio thread spent on its own.
            const auto processCpu = cpuSeconds (CLOCK_PROCESS_CPUTIME_ID) - processStart;
            const auto editorCpu = processCpu - (audio.ownCpuSeconds.load() - audioStart);
            audio.stop();

            state.SetIterationTime (wallSeconds);
            state.counters["cpu_percent"] = 100.0 * editorCpu / wallSeconds;
            state.counters["repaints_per_s"] = (double) (window.repaints.load() - startRepaints) / wallSeconds;
            state.counters["paints_per_s"] = (double) (window.paints - startPaints) / wallSeconds;
            state.counters["window_width"] = window.getWidth();
            window.removeFromDesktop();
        }
    }

    void idleEditor (benchmark::State& state)
    {
        for (auto _ : state)
        {
            ToviAudioProcessor processor;
            storeZoom (processor, 100);
            std::unique_ptr<juce::AudioProcessorEditor> editor;
            std::unique_ptr<HostWindow> window;
            {
                AudioThread audio (processor);
                editor.reset (processor.createEditor());
                window = std::make_unique<HostWindow> (*editor);
                runMessageLoopFor (2000.0);
            }

            // The meters settle (the rings fall 1 dB per poll from the last peak to -100 dB).
            runMessageLoopFor (2500.0);
            const auto before = window->repaints.load();
            const auto processStart = cpuSeconds (CLOCK_PROCESS_CPUTIME_ID);
            runMessageLoopFor (2000.0);
            state.SetIterationTime (2.0);
            state.counters["repaints"] = (double) (window->repaints.load() - before);
            state.counters["cpu_percent"] = 100.0 * (cpuSeconds (CLOCK_PROCESS_CPUTIME_ID) - processStart) / 2.0;
            window->removeFromDesktop();
        }
    }

    // The reference for the two above: an empty 16 ms JUCE timer in an empty window, the least
    // any polling editor costs on this machine (wake-ups of the timer and message threads).
    void bareTimer (benchmark::State& state)
    {
        struct EmptyPoll : juce::Timer
        {
            void timerCallback() override { ++ticks; }
            int ticks = 0;
        };

        for (auto _ : state)
        {
            juce::Component empty;
            empty.setSize (600, 335);
            empty.addToDesktop (0);
            empty.setVisible (true);
            EmptyPoll poll;
            poll.startTimer (ToviAudioProcessorEditor::pollIntervalMs);
            runMessageLoopFor (500.0);

            const auto processStart = cpuSeconds (CLOCK_PROCESS_CPUTIME_ID);
            runMessageLoopFor (2000.0);
            state.SetIterationTime (2.0);
            state.counters["cpu_percent"] = 100.0 * (cpuSeconds (CLOCK_PROCESS_CPUTIME_ID) - processStart) / 2.0;
            state.counters["ticks_per_s"] = poll.ticks / 2.5;
        }
    }

    // --open-once: opens one editor in this fresh process and prints the milliseconds it took, of
    // wall time and of the process's CPU time.
    int openOnceInThisProcess()
    {
        ToviAudioProcessor processor;
        const auto cpuStart = cpuSeconds (CLOCK_PROCESS_CPUTIME_ID);
        const auto wallMs = openEditorOnce (processor);
        std::cout << wallMs << " " << (cpuSeconds (CLOCK_PROCESS_CPUTIME_ID) - cpuStart) * 1000.0 << std::endl;
        return 0;
    }

    // --version-text editor|default|archive: the drawing of the version text in this fresh
    // process, after the editor's own fonts (the archive's Overpass and Roboto) are already in
    // use, as they are when the editor paints its background: in the default typeface of the
    // editor's look (the look made first, as each editor makes its own), in JUCE's own default
    // typeface, or in the archive's Roboto.
    int drawVersionTextOnce (const juce::String& font)
    {
        juce::Image image (juce::Image::ARGB, 120, 20, true);
        juce::Graphics g (image);
        g.setColour (juce::Colour (0xffc8c1b9));

        HBAssetManager assets (BuildPaths::assetArchive);
        const auto roboto = assets.loadFont ("Roboto-Regular.ttf").withHeight (12.0f);

        for (const auto& editorFont : { assets.loadFont ("overpass-regular.otf").withHeight (16.0f), roboto })
        {
            g.setFont (editorFont);
            g.drawText ("Default 30 0", 0, 0, 120, 14, juce::Justification::centred, true);
        }

        const auto start = Clock::now();
        const auto cpuStart = cpuSeconds (CLOCK_PROCESS_CPUTIME_ID);
        std::unique_ptr<ToviAudioProcessorEditor::LAF> look;

        if (font == "editor")
        {
            look = std::make_unique<ToviAudioProcessorEditor::LAF>();
            g.setFont (look->defaultFont (12.0f));
        }
        else
        {
            g.setFont (font == "archive" ? roboto : juce::Font (12.0f));
        }

        g.drawText (ToviAudioProcessorEditor::versionText, 0, 0, 120, 14, juce::Justification::centredRight, true);
        std::cout << millisecondsSince (start) << " " << (cpuSeconds (CLOCK_PROCESS_CPUTIME_ID) - cpuStart) * 1000.0 << std::endl;
        return 0;
    }
}

BENCHMARK (editorOpenFreshProcess)->Name ("editorOpen/freshProcess")->ArgName ("extraFonts")->Arg (0)->Arg (1000)->Iterations (10)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (editorOpenAgain)->Name ("editorOpen/again")->Iterations (20)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (versionTextFreshProcess, editorsTypeface, "editor")->Name ("versionText/editorsDefaultTypeface")->Iterations (5)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (versionTextFreshProcess, defaultTypeface, "default")->Name ("versionText/jucesDefaultTypeface")->Iterations (5)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (versionTextFreshProcess, archiveRoboto, "archive")->Name ("versionText/archiveRoboto")->Iterations (5)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (editorFrame)->ArgName ("zoom")->Arg (100)->Arg (200)->Unit (benchmark::kMicrosecond);
BENCHMARK (runningEditor)->ArgName ("zoom")->Arg (100)->Arg (200)->Iterations (1)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (idleEditor)->Iterations (1)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (bareTimer)->Iterations (1)->UseManualTime()->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    const VirtualDisplay display;
    if (! display.isAvailable())
        return 1;

    // The fresh processes of the first-time benchmarks: their parent's display and data folders.
    const auto mode = argc >= 2 ? juce::String (argv[1]) : juce::String();

    if (mode == "--open-once")
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        return openOnceInThisProcess();
    }

    if (mode == "--version-text" && argc >= 3)
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        return drawVersionTextOnce (argv[2]);
    }

    const PrivateDataFolders folders;
    const juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
