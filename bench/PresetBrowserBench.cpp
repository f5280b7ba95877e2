// The preset browser with a large user library: 500 user presets in 20 sub-folders (25 each).
//
//   libraryRescan      reading all 500 files into the library (the processor's start, message "p")
//   browserOpen/cold   the editor building the browser and the user opening it, up to its first
//                      painted frame, the first time in the process: the browser's images and
//                      fonts are decoded. JUCE's own one-time set-up (the desktop object, which
//                      asks the desktop settings for dark mode, the default look-and-feel with
//                      its font lookup, FreeType) is done first, untimed: an editor has paid for
//                      it before it builds the browser
//   browserOpen/warm   the same again, as when the editor is reopened
//   folderCheck        one check of the user preset folders by the watcher (every 500 ms while the
//                      editor is open), nothing changed
//   presetListScroll   one painted frame of a 500-row preset list while it scrolls; the preset
//                      files are moved away first, so painting provably reads no file
//
// The browser is drawn into an image (JUCE's software renderer, as on Linux), at scale 1. On a
// machine shared with other work, the CPU column is the one to read.

#include "presets/PresetFormat.h"
#include "presets/browser/PresetManagerController.h"

#include "BrowserResources.h"

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

#include <memory>

namespace
{
    // A private pair of data folders with `folders` user sub-folders of `perFolder` presets each,
    // or, with `folders` 0, `perFolder` presets in the user root folder.
    struct PresetTree
    {
        PresetTree (int folders, int perFolder)
        {
            const auto userPresets = user.getChildFile ("Hollbrink/Tovi/User Presets");
            machine.getChildFile ("Hollbrink/Tovi").createDirectory();

            juce::MemoryBlock preset (49);
            preset.fillWith (0);
            encodePreset (preset);

            for (int f = 0; f < juce::jmax (1, folders); ++f)
            {
                const auto folder = folders == 0 ? userPresets
                                                 : userPresets.getChildFile (juce::String (f + 1).paddedLeft ('0', 2) + "_Folder " + juce::String (f + 1));
                folder.createDirectory();

                for (int p = 0; p < perFolder; ++p)
                    folder.getChildFile (juce::String (p + 1).paddedLeft ('0', 2) + "_Preset number " + juce::String (p + 1) + ".tovipreset")
                        .replaceWithData (preset.getData(), preset.getSize());
            }
        }

        ~PresetTree()  { root.deleteRecursively(); }

        juce::File root { juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("tovi-bench", "", false) };
        juce::File user { root.getChildFile ("user") };
        juce::File machine { root.getChildFile ("machine") };
    };

    // The editor's part: provides parameter data and hosts the browser.
    struct EditorStandIn : public juce::Component,
                           public PresetManagerController::PresetDataProvider
    {
        EditorStandIn()  { setSize (600, 335); }

        std::unique_ptr<juce::MemoryBlock> getPresetData() override  { return std::make_unique<juce::MemoryBlock> (49, true); }
        void setPresetData (const void*, int) override {}
        juce::Component* getEditorComponent() override   { return this; }
        juce::Component* getBrowserParent() override     { return this; }
        void presetLoaded (int, int) override {}
        bool queryFlag() override                        { return true; }
    };

    // The editor gives the bar Overpass Regular from its asset archive: the same face as the one
    // compiled in for the browser.
    RevealButtonStyle barStyle()
    {
        RevealButtonStyle style;
        style.font = juce::Font (juce::Typeface::createSystemTypefaceFor (BrowserResources::Overpass_400Regular_ttf,
                                                                          (size_t) BrowserResources::Overpass_400Regular_ttfSize));
        return style;
    }

    // Builds the browser as the editor does, opens it and paints the first frame.
    void openAndPaint (PresetLibrary& library, const RevealButtonStyle& style)
    {
        EditorStandIn editor;
        PresetManagerController controller (editor, library, style);
        controller.showCurrentInView();
        editor.addAndMakeVisible (controller.view.presetBar);
        controller.view.presetBar.setBounds (432, 0, 158, 28);
        controller.view.setBounds (278, 5, 322, 325);
        controller.view.openBrowser();
        benchmark::DoNotOptimize (editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f));
    }

    PresetLibrary& largeLibrary()
    {
        static PresetTree tree (20, 25);
        static PresetLibrary library (tree.user, tree.machine);
        static const bool scanned = [] { library.rescan(); library.selectByIndex (10, 12); return true; }();
        juce::ignoreUnused (scanned);
        return library;
    }

    void libraryRescan (benchmark::State& state)
    {
        PresetTree tree (20, 25);
        PresetLibrary library (tree.user, tree.machine);

        for (auto _ : state)
            library.rescan();

        state.counters["presets"] = 500;
    }

    void browserOpen (benchmark::State& state)
    {
        auto& library = largeLibrary();

        // What the editor has done before it builds the browser: its window exists, it uses the
        // default look-and-feel and it has loaded its font.
        juce::ignoreUnused (juce::Desktop::getInstance(), juce::LookAndFeel::getDefaultLookAndFeel());
        const auto style = barStyle();
        {
            juce::Label label ({}, "v1.0.2");
            label.setSize (60, 20);
            label.setFont (style.font);
            benchmark::DoNotOptimize (label.createComponentSnapshot (label.getLocalBounds()));
        }

        for (auto _ : state)
            openAndPaint (library, style);
    }

    void folderCheck (benchmark::State& state)
    {
        struct Ignore : public PresetChangeObserver::Delegate
        {
            void presetChanged (PresetChangeObserver*, const char*) override {}
        } delegate;

        PresetTree tree (20, 25);
        PresetChangeObserver observer (delegate, tree.user.getChildFile ("Hollbrink/Tovi/User Presets"), 0);

        for (auto _ : state)
            benchmark::DoNotOptimize (observer.checkForChanges());
    }

    void presetListScroll (benchmark::State& state)
    {
        PresetTree tree (0, 500);
        PresetLibrary library (tree.user, tree.machine);
        library.rescan();

        EditorStandIn editor;
        PresetManagerController controller (editor, library, barStyle());
        controller.view.setBounds (278, 5, 322, 325);
        controller.view.showCategory (0);
        controller.view.openBrowser();

        auto& scroller = controller.view.presetScroller;
        const auto range = controller.view.presetList.getHeight() - scroller.getMaximumVisibleHeight();

        // Painting works from the rows alone.
        tree.user.getChildFile ("Hollbrink/Tovi/User Presets").moveFileTo (tree.root.getChildFile ("moved away"));

        int y = 0;

        for (auto _ : state)
        {
            y = (y + 7) % juce::jmax (1, range);
            scroller.setViewPosition (0, y);
            benchmark::DoNotOptimize (scroller.createComponentSnapshot (scroller.getLocalBounds(), true, 1.0f));
        }

        state.counters["rows"] = (double) controller.view.presetList.items.size();
    }
}

BENCHMARK (libraryRescan)->Unit (benchmark::kMillisecond);
BENCHMARK (browserOpen)->Name ("browserOpen/cold")->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (browserOpen)->Name ("browserOpen/warm")->Unit (benchmark::kMillisecond);
BENCHMARK (folderCheck)->Unit (benchmark::kMillisecond);
BENCHMARK (presetListScroll)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
