// A factory preset as a VST3 host loads it from its preset file (the built file, through JUCE's
// VST3 hosting and its VST3 client extension's setPreset), while the editor is open in the host's
// window under openbox: the window shows what it shows after a load of that preset in the
// editor's own preset bar, clicked through the X server.

#include "BuildPaths.h"
#include "tests/desktop/DesktopEditor.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

using namespace DesktopEditor;

namespace
{
    const juce::Point<float> nextPresetArrow { 576.0f, 14.0f };

    // Waits while the host's message loop runs (it serves the plug-in's window too).
    bool waitWhileHostRuns (const std::function<bool()>& condition, int timeoutMs)
    {
        return waitUntil ([&] { pumpMessages(); return condition(); }, timeoutMs);
    }

    // The plug-in's window inside the host's, once the window manager shows both.
    juce::Rectangle<int> editorOnScreen (RealDesktop::Screen& screen, HostedEditor::OpenEditor& open)
    {
        const auto hostWindow = (::Window) (juce::pointer_sized_uint) open.window->getPeer()->getNativeHandle();
        ::Window pluginWindow = 0;
        waitWhileHostRuns ([&]
        {
            pluginWindow = screen.innermostWindow (hostWindow);
            return pluginWindow != hostWindow && screen.areaOf (pluginWindow).getWidth() == 600;
        }, 30000);
        return screen.areaOf (pluginWindow);
    }

    bool loadPresetFile (juce::AudioPluginInstance& plugin, const juce::File& file)
    {
        juce::MemoryBlock bytes;
        if (! file.loadFileAsData (bytes))
            return false;

        struct Loader : juce::ExtensionsVisitor
        {
            explicit Loader (const juce::MemoryBlock& b) : preset (b) {}
            void visitVST3Client (const VST3Client& client) override { loaded = client.setPreset (preset); }
            const juce::MemoryBlock& preset;
            bool loaded = false;
        } loader (bytes);
        plugin.getExtensions (loader);
        return loader.loaded;
    }
}

TEST (JuceHostPresetFile, LoadingAFactoryPresetFileShowsTheEditorAsItsOwnPresetBarDoes)
{
    HostedEditor::installProductData();
    HostedEditor::storeZoom ("100");
    const TempFolder folder;
    RealDesktop::Screen screen;
    ASSERT_NE (nullptr, screen.display());
    const RealDesktop::WindowManager windowManager ("openbox", folder / "wm");
    ASSERT_TRUE (windowManager.isRunning()) << windowManager.log();

    const auto bar = presetBar;
    const auto presetBarOf = [&] (juce::Rectangle<int> editor) { return screen.grab (bar + editor.getTopLeft()); };

    // "General / Bright", two steps on from "Default" with the preset bar's arrow.
    juce::Image loadedInTheEditor;
    {
        HostedEditor::OpenEditor open;
        ASSERT_TRUE (open.isOpen());
        const auto editor = editorOnScreen (screen, open);
        ASSERT_TRUE (waitWhileHostRuns ([&] { return showsItsArtwork (screen, editor, 1.0f); }, 30000));

        for (int step = 0; step < 2; ++step)
        {
            const auto before = presetBarOf (editor);
            screen.click (onScreen (editor, nextPresetArrow, 1.0f));
            ASSERT_TRUE (waitWhileHostRuns ([&] { return HostedEditor::countDifferences (before, presetBarOf (editor), 3) > 50; }, 20000))
                << "the arrow did not step to the next preset";
        }

        // The pointer off the arrow, which shows it otherwise.
        XTestFakeMotionEvent (screen.display(), -1, editor.getRight() + 200, editor.getBottom() + 200, CurrentTime);
        XSync (screen.display(), False);
        waitWhileHostRuns ([] { return false; }, 500);
        loadedInTheEditor = screen.grab (editor);
    }

    // The same preset from its VST3 preset file, as a host loads it, into a new instance whose
    // editor is open.
    HostedEditor::OpenEditor open;
    ASSERT_TRUE (open.isOpen());
    const auto editor = editorOnScreen (screen, open);
    ASSERT_TRUE (waitWhileHostRuns ([&] { return showsItsArtwork (screen, editor, 1.0f); }, 30000));
    ASSERT_TRUE (loadPresetFile (*open.plugin, juce::File (BuildPaths::vst3Presets).getChildFile ("General - Bright.vstpreset")));

    const auto same = waitWhileHostRuns ([&] { return HostedEditor::countDifferences (loadedInTheEditor, screen.grab (editor), 3) == 0; }, 20000);
    const auto loadedFromTheFile = screen.grab (editor);
    RealDesktop::writePng (loadedInTheEditor, HostedEditor::outputFile ("vst3-openbox-preset-from-the-preset-bar.png"));
    RealDesktop::writePng (loadedFromTheFile, HostedEditor::outputFile ("vst3-openbox-preset-from-its-file.png"));

    EXPECT_TRUE (same) << HostedEditor::countDifferences (loadedInTheEditor, loadedFromTheFile, 3) << " pixels differ";
    EXPECT_GT (HostedEditor::countDifferences (HostedEditor::referencePicture (1.0f), loadedFromTheFile, 3, bar), 50)
        << "the preset bar still shows the preset of a new instance";
}
