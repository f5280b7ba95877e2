// State restores and preset loads, and the editor opened and closed, on one thread while another
// runs processBlock without pause, as hosts do; file dialogues opened and closed while another
// thread reads the process's environment. Built a second time under ThreadSanitizer (see
// tools/test.sh), which fails the test on any data race, with JUCE's leak detector on, whose
// report fails it too; in every build the output must stay finite.

#include "BuildPaths.h"
#include "editor/ToviAudioProcessorEditor.h"
#include "presets/PresetFormat.h"
#include "presets/PresetLibrary.h"
#include "tests/support/DispatchMessages.h"
#include "tests/support/FakeDialogueProgram.h"
#include "tests/support/ProcessorHarness.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <cmath>
#include <cstdlib>
#include <random>
#include <set>
#include <thread>

#include <dlfcn.h>
#include <unistd.h>

//==============================================================================
// glibc's getenv reads the environment without a lock while setenv, unsetenv and putenv change it
// (undefined behaviour when they meet), and getcwd reads the working folder that chdir changes.
// ThreadSanitizer does not see inside the C library, so this program shows it the part that
// matters: every change of the environment or the working folder, by anyone in the process,
// writes `processStateEdition`, and the reading thread of the dialogue test reads it with every
// getenv and getcwd. A change while that thread reads is a data race under ThreadSanitizer, and is
// counted in every build.
namespace
{
    int processStateEdition = 0;            // plain on purpose: what ThreadSanitizer watches
    std::atomic<int> processStateChanges { 0 };

    template <typename Function>
    Function inTheCLibrary (const char* name)
    {
        return reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
    }

    void noteProcessStateChange()
    {
        ++processStateEdition;
        ++processStateChanges;
    }
}

extern "C" int setenv (const char* name, const char* value, int overwrite) noexcept
{
    noteProcessStateChange();
    static const auto next = inTheCLibrary<int (*) (const char*, const char*, int)> ("setenv");
    return next (name, value, overwrite);
}

extern "C" int unsetenv (const char* name) noexcept
{
    noteProcessStateChange();
    static const auto next = inTheCLibrary<int (*) (const char*)> ("unsetenv");
    return next (name);
}

extern "C" int putenv (char* text) noexcept
{
    noteProcessStateChange();
    static const auto next = inTheCLibrary<int (*) (char*)> ("putenv");
    return next (text);
}

extern "C" int chdir (const char* path) noexcept
{
    noteProcessStateChange();
    static const auto next = inTheCLibrary<int (*) (const char*)> ("chdir");
    return next (path);
}

namespace
{
    // The category and preset name hashes at the end of a 57-byte host record.
    std::pair<int32_t, int32_t> referenceIn (const juce::MemoryBlock& record)
    {
        const auto* bytes = static_cast<const char*> (record.getData());
        return { (int32_t) juce::ByteOrder::littleEndianInt (bytes + 49),
                 (int32_t) juce::ByteOrder::littleEndianInt (bytes + 53) };
    }

    // Factory presets in the machine-wide folder the test runner points XDG_DATA_DIRS at.
    void installFactoryPresets()
    {
        const auto factory = juce::File (std::getenv ("XDG_DATA_DIRS")).getChildFile ("Hollbrink/Tovi/Factory Presets");
        ToviAudioProcessor writer;
        const float values[][4] = { { 0.5f, 0.5f, 0.5f, 0.5f }, { 1.0f, 1.0f, 1.0f, 0.1f }, { 0.0f, 0.2f, 0.9f, 0.9f } };
        const char* names[] = { "01_General/01_Default", "02_Wide/01_Far", "02_Wide/02_Near" };

        for (int p = 0; p < 3; ++p)
        {
            for (int i = 0; i < 4; ++i)
                writer.getParameters()[i]->setValueNotifyingHost (values[p][i]);
            juce::MemoryBlock preset;
            writer.writeParameterSet (preset, ToviAudioProcessor::RecordMode::preset);
            encodePreset (preset);
            const auto file = factory.getChildFile (juce::String (names[p]) + ".tovipreset");
            file.getParentDirectory().createDirectory();
            file.replaceWithData (preset.getData(), preset.getSize());
        }
    }

    // The host's audio thread: runs processBlock on fresh noise without pause until it goes,
    // and notes whether every output sample and the correlation stayed finite.
    class AudioThread
    {
    public:
        AudioThread (ToviAudioProcessor& p, unsigned seed) : processor (p), thread ([this, seed] { run (seed); }) {}

        ~AudioThread() { stop(); }

        // Stops the thread after the block it is in.
        void stop()
        {
            running = false;
            if (thread.joinable())
                thread.join();
        }

        long blocksDone() const { return blocks.load(); }
        bool everythingFinite() const { return allFinite.load(); }

        // Returns once the audio thread has processed `count` more blocks.
        void waitForBlocks (long count) const
        {
            const long target = blocks.load() + count;
            while (blocks.load() < target)
                std::this_thread::yield();
        }

    private:
        void run (unsigned seed)
        {
            std::mt19937 rng (seed);
            std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer midi;

            while (running.load())
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int n = 0; n < 256; ++n)
                        buffer.setSample (ch, n, noise (rng));

                processor.processBlock (buffer, midi);

                for (int ch = 0; ch < 2; ++ch)
                    for (int n = 0; n < 256; ++n)
                        if (! std::isfinite (buffer.getSample (ch, n)))
                            allFinite = false;

                if (! std::isfinite (processor.correlation.load()))
                    allFinite = false;
                ++blocks;
            }
        }

        ToviAudioProcessor& processor;
        std::atomic<bool> running { true };
        std::atomic<long> blocks { 0 };
        std::atomic<bool> allFinite { true };
        std::thread thread;
    };
}

TEST (Concurrency, StateAndPresetLoadsWhileAudioRuns)
{
    installFactoryPresets();

    ToviAudioProcessor processor;
    ASSERT_GE (processor.presetLibrary.categories.size(), 3);
    processor.setRateAndBufferSizeDetails (48000.0, 256);
    processor.prepareToPlay (48000.0, 256);

    AudioThread audio (processor, 1);

    // The host's thread: restores states (with and without preset references), loads presets,
    // asks for the state, flips the switches.
    std::mt19937 rng (2);
    std::uniform_int_distribution<int> byte (0, 255);
    auto& library = processor.presetLibrary;

    for (int round = 0; round < 400; ++round)
    {
        juce::MemoryBlock state;
        processor.getStateInformation (state);

        if (round % 4 == 0)
        {
            // A random record, of random length.
            juce::MemoryBlock junk ((size_t) (round % 80));
            for (size_t i = 0; i < junk.getSize(); ++i)
                junk[i] = (char) byte (rng);
            processor.setStateInformation (junk.getData(), (int) junk.getSize());
        }
        else if (round % 4 == 1)
        {
            processor.setStateInformation (state.getData(), (int) state.getSize());
        }
        else
        {
            const int category = round % library.categories.size();
            if (! library.categories.getReference (category).presets.isEmpty())
                if (const auto file = library.readPresetFile (category, 0))
                    if (const auto payload = decodePreset (*file))
                        processor.readParameterSet (payload->getData(), (int) payload->getSize(),
                                                    ToviAudioProcessor::RecordMode::preset);
        }

        processor.panLock = round % 3 != 0;
        processor.monoListen = round % 5 == 0;
        processor.getParameters()[round % 4]->setValueNotifyingHost ((float) byte (rng) / 255.0f);
        processor.peakLeft = 0.0f;   // the editor takes the peaks
        processor.peakRight = 0.0f;

        // Give the audio thread some blocks between host calls.
        audio.waitForBlocks (2);
    }

    audio.stop();
    EXPECT_TRUE (audio.everythingFinite());
    EXPECT_GT (audio.blocksDone(), 800);
}

TEST (Concurrency, EditorOpensAndClosesWhileAudioRuns)
{
    // A host opening and closing the editor 200 times while its audio thread runs processBlock
    // without pause: every open builds the editor and polls, some paint, and the user's changes
    // go to the parameters and switches meanwhile. Every twentieth editor has the asset archive
    // (its images decoded, its fonts made); the others open without one, which under
    // ThreadSanitizer keeps the test to half a minute.
    const TempFolder withArchive;
    const auto archive = withArchive / "Hollbrink/Tovi/appdata/Assets.hba";
    archive.getParentDirectory().createDirectory();
    ASSERT_TRUE (juce::File (BuildPaths::assetArchive).copyFileTo (archive));

    ToviAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (48000.0, 256);
    processor.prepareToPlay (48000.0, 256);

    AudioThread audio (processor, 3);

    for (int round = 0; round < 200; ++round)
    {
        std::optional<ScopedEnvironment> machineData;
        if (round % 20 == 0)
            machineData.emplace ("XDG_DATA_DIRS", withArchive.path().getFullPathName());

        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        auto* tovi = dynamic_cast<ToviAudioProcessorEditor*> (editor.get());
        ASSERT_NE (nullptr, tovi);
        EXPECT_EQ (round % 20 == 0, tovi->assets.isOpen());

        processor.getParameters()[round % 4]->setValueNotifyingHost ((float) (round % 10) / 10.0f);
        tovi->switchToggled (&tovi->panLockButton, round % 2 == 0);
        tovi->timerCallback();

        if (round % 20 == 0)
            tovi->createComponentSnapshot (tovi->getLocalBounds());

        tovi->timerCallback();

        audio.waitForBlocks (1);
    }

    audio.stop();
    EXPECT_GT (audio.blocksDone(), 200);
}

TEST (Concurrency, HostStateCallsOnAnotherThreadWhileTheBrowserRescansLoadsSavesAndDeletes)
{
    // Some hosts save and restore state on a thread of their own while the editor is open. Here a
    // host thread does that without pause (states naming listed presets, presets that are gone,
    // none at all, and junk) while the message thread works the browser: rescans, category scans,
    // loads, steps, saves and deletes user presets, and runs the messages the host thread's
    // restores leave for it. Audio runs meanwhile.
    installFactoryPresets();

    ToviAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (48000.0, 256);
    processor.prepareToPlay (48000.0, 256);

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    auto* tovi = dynamic_cast<ToviAudioProcessorEditor*> (editor.get());
    ASSERT_NE (nullptr, tovi);
    auto& controller = tovi->presetController;
    auto& view = controller.view;
    auto& library = processor.presetLibrary;

    // States as a host would have kept them: one per factory preset, one naming a preset that is
    // gone, one without a preset.
    std::vector<juce::MemoryBlock> states;
    for (int c = 0; c < library.categories.size(); ++c)
    {
        for (int p = 0; p < library.categories[c].presets.size(); ++p)
        {
            ASSERT_TRUE (controller.loadPreset (c, p));
            library.selectByIndex (c, p);
            states.emplace_back();
            processor.getStateInformation (states.back());
        }
    }
    ASSERT_GE (states.size(), 3u);
    auto gone = states.front();
    static_cast<char*> (gone.getData())[53] ^= 0x55;
    states.push_back (gone);
    states.push_back (juce::MemoryBlock (states.front().getData(), 49));

    // Every record the host thread saves names a preset by a (category, name) pair some state or
    // save here made: never a preset paired with another category while a rescan swaps catalogues.
    const auto userRootHash = library.categories.getReference (library.categories.size() - 1).name.hashCode();
    std::set<std::pair<int32_t, int32_t>> knownPairs;
    for (const auto& state : states)
        if (state.getSize() == 57)
            knownPairs.insert (referenceIn (state));
    for (int i = 0; i < 4; ++i)
        knownPairs.insert ({ userRootHash, juce::String ("Stress " + juce::String (i)).hashCode() });

    AudioThread audio (processor, 5);
    std::atomic<bool> browsing { true };
    std::atomic<int> hostRounds { 0 };

    std::thread host ([&]
    {
        std::mt19937 rng (7);
        std::uniform_int_distribution<size_t> pick (0, states.size() - 1);

        while (browsing.load())
        {
            const auto& state = states[pick (rng)];
            processor.setStateInformation (state.getData(), (int) state.getSize());

            juce::MemoryBlock saved;
            processor.getStateInformation (saved);
            if (saved.getSize() != 49 && saved.getSize() != 57)
                ADD_FAILURE() << "state of " << saved.getSize() << " bytes";
            else if (saved.getSize() == 57 && knownPairs.count (referenceIn (saved)) == 0)
                ADD_FAILURE() << "state names a category and a preset that never went together";

            ++hostRounds;
        }
    });

    std::mt19937 rng (11);
    for (int round = 0; round < 300; ++round)
    {
        const int categories = library.categories.size();
        const int userRoot = categories - 1;
        std::uniform_int_distribution<int> anyCategory (0, categories - 1);

        switch (round % 6)
        {
            case 0: controller.handleMessage ("p"); break;
            case 1: controller.handleMessage ("r"); break;
            case 2:
            {
                const int c = anyCategory (rng);
                view.showCategory (c);
                if (! library.categories[c].presets.isEmpty())
                    view.itemSelected (view.presetList.listId, round % library.categories[c].presets.size());
                break;
            }
            case 3: view.stepNext(); view.stepPrevious(); break;
            case 4:
            {
                juce::MemoryBlock data;
                processor.writeParameterSet (data, ToviAudioProcessor::RecordMode::preset);
                library.savePreset (data, "Stress " + juce::String (round % 4), userRoot);
                break;
            }
            default:
                if (! library.categories[userRoot].presets.isEmpty())
                    controller.deletePreset (userRoot, 0);
                break;
        }

        while (juce::dispatchNextMessageOnSystemQueue (true)) {}
        tovi->timerCallback();
    }

    // The host thread had its turns while the browser worked.
    while (hostRounds.load() < 50)
        std::this_thread::yield();

    browsing = false;
    host.join();
    while (juce::dispatchNextMessageOnSystemQueue (true)) {}

    editor.reset();
    audio.stop();
    EXPECT_TRUE (audio.everythingFinite());

    for (const auto& file : library.userPresetsFolder().findChildFiles (juce::File::findFiles, false, "Stress*"))
        file.deleteFile();
}

TEST (Concurrency, FileDialoguesOpenAndCloseWhileAnotherThreadReadsTheEnvironment)
{
    // A host's thread reads the environment and the working folder without pause while the
    // editor's browser opens the import and export dialogues (the program a stand-in on PATH):
    // some are answered, some cancelled, some still open when the host closes the editor.
    FakeDialogueProgram dialogueProgram;
    const TempFolder files;
    const auto chosen = files / "Chosen.tovipreset";

    ToviAudioProcessor processor;
    {
        juce::MemoryBlock preset;
        processor.writeParameterSet (preset, ToviAudioProcessor::RecordMode::preset);
        encodePreset (preset);
        ASSERT_TRUE (chosen.replaceWithData (preset.getData(), preset.getSize()));
    }

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    const auto controller = [&editor]() -> PresetManagerController&
    {
        return dynamic_cast<ToviAudioProcessorEditor&> (*editor).presetController;
    };

    const auto pumpUntil = [] (auto&& done)
    {
        for (const auto end = juce::Time::getMillisecondCounter() + 20000; ! done();)
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;

            while (juce::dispatchNextMessageOnSystemQueue (true)) {}
            juce::Thread::sleep (5);
        }

        return true;
    };

    const auto workingFolder = juce::File::getCurrentWorkingDirectory();
    const auto changesBefore = processStateChanges.load();
    std::atomic<bool> reading { true };
    long reads = 0, found = 0;

    std::thread host ([&]
    {
        char folder[4096];

        while (reading.load())
        {
            // What the reads find counts, so that none of them is left out of the program.
            found += processStateEdition;
            found += std::getenv ("PATH") != nullptr ? 1 : 0;
            found += std::getenv ("WINDOWID") != nullptr ? 1 : 0;
            found += getcwd (folder, sizeof (folder)) != nullptr ? 1 : 0;
            ++reads;
        }
    });

    for (int round = 0; round < 12; ++round)
    {
        SCOPED_TRACE (round);
        const auto n = dialogueProgram.count() + 1;
        const bool importing = round % 2 == 0;

        if (importing)
            controller().importPreset();
        else
            controller().exportPreset();

        ASSERT_TRUE (dialogueProgram.waitForDialogue (n, 20000));

        switch (round % 3)
        {
            case 0:
                dialogueProgram.choose (n, importing ? chosen.getFullPathName()
                                                     : (files / ("Exported " + juce::String (n) + ".tovipreset")).getFullPathName());
                ASSERT_TRUE (pumpUntil ([&] { return ! controller().isFileDialogueOpen(); }));
                break;

            case 1:
                dialogueProgram.cancel (n);
                ASSERT_TRUE (pumpUntil ([&] { return ! controller().isFileDialogueOpen(); }));
                break;

            default:
                // The host closes the editor with the dialogue open, and opens it again.
                editor.reset (processor.createEditor());
                break;
        }
    }

    reading = false;
    host.join();

    EXPECT_EQ (processStateChanges.load(), changesBefore) << "the environment or the working folder changed";
    EXPECT_GT (reads, 0);
    EXPECT_GT (found, 0);
    EXPECT_EQ (juce::File::getCurrentWorkingDirectory(), workingFolder);
    EXPECT_TRUE ((files / "Exported 4.tovipreset").existsAsFile());
    editor.reset();
}
