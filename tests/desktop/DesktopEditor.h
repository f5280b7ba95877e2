#pragma once

// The editor as a person at a real desktop uses it: where its controls are in its window at a
// zoom, and how to tell from the screen what it shows (its artwork, the preset browser, the save
// panel), compared with the screenshot program's picture of the editor of a new instance.

#include "tests/host/HostedEditorWindow.h"
#include "tests/desktop/RealDesktop.h"

namespace DesktopEditor
{
    // Places of the editor's 600 x 335 design area.
    inline const juce::Point<float> presetName { 511.0f, 14.0f };       // opens the browser
    inline const juce::Point<float> saveAsButton { 398.0f, 37.0f };      // in the browser
    inline const juce::Point<float> nameFieldEnd { 529.0f, 170.0f };    // in the save panel's field, right of the name
    inline const juce::Rectangle<int> presetBar { 432, 0, 158, 28 };
    inline const juce::Rectangle<int> saveAsArea { 375, 27, 46, 20 };

    // A place of the design area on the screen, for an editor shown at `editorArea` and `scale`.
    inline juce::Point<int> onScreen (juce::Rectangle<int> editorArea, juce::Point<float> p, float scale)
    {
        return editorArea.getTopLeft() + (p * scale).roundToInt();
    }

    inline juce::Rectangle<int> scaled (juce::Rectangle<int> area, float scale)
    {
        return (area.toFloat() * scale).getSmallestIntegerContainer();
    }

    // Whether the editor shown at `editorArea` has painted its preset bar as a new instance does.
    inline bool showsItsArtwork (const RealDesktop::Screen& screen, juce::Rectangle<int> editorArea, float scale)
    {
        const auto expected = HostedEditor::referencePicture (scale);
        const auto shot = screen.grab (editorArea);
        return shot.isValid() && HostedEditor::countDifferences (expected, shot, 3, scaled (presetBar, scale)) == 0;
    }

    // Whether the preset browser covers the editor (its "Save as..." button shows where the
    // editor's own artwork was).
    inline bool showsTheBrowser (const RealDesktop::Screen& screen, juce::Rectangle<int> editorArea, float scale)
    {
        const auto area = scaled (saveAsArea, scale);
        const auto shot = screen.grab (editorArea);
        return shot.isValid() && HostedEditor::countDifferences (HostedEditor::referencePicture (scale), shot, 20, area) > area.getWidth() * area.getHeight() / 2;
    }

    // Whether the save panel's light name field shows.
    inline bool showsTheSavePanel (const RealDesktop::Screen& screen, juce::Rectangle<int> editorArea, float scale)
    {
        const auto p = onScreen (editorArea, nameFieldEnd, scale);
        const auto pixel = screen.grab ({ p.x, p.y, 1, 1 });
        return pixel.isValid() && pixel.getPixelAt (0, 0).getBrightness() > 0.85f;
    }

    // The user's preset file of this name.
    inline juce::File userPreset (const juce::String& name)
    {
        const juce::File dataHome (juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {}));
        return dataHome.getChildFile ("Hollbrink/Tovi/User Presets").getChildFile (name + ".tovipreset");
    }
}

namespace DesktopEditor
{
    inline const juce::Rectangle<int> nameField { 339, 158, 200, 24 };

    // Types into the save panel as a person does, through the X server's keyboard: opens the
    // browser and the save panel, types a name and discards it with Escape, then opens the panel
    // again, types `name` and saves it with Return. `wait (condition, timeoutMs)` waits while the
    // host runs. A picture of the typed name goes to `shotFile`.
    template <typename Wait>
    void saveByTyping (RealDesktop::Screen& screen, juce::Rectangle<int> editorArea, float scale,
                       const juce::String& name, const juce::File& shotFile, Wait&& wait)
    {
        const auto field = scaled (nameField, scale) + editorArea.getTopLeft();
        // The panel opens with the current name selected (a dark block); typed text replaces it
        // with letters on the light field, so most of the block turns light.
        const auto isDark = [] (juce::Colour c) { return c.getBrightness() < 0.7f; };
        const auto typedIntoField = [&] (const juce::Image& before)
        {
            return [&screen, &isDark, field, before]
            {
                const auto now = screen.grab (field);
                int selected = 0, stillDark = 0;

                for (int y = 0; y < before.getHeight(); ++y)
                    for (int x = 0; x < before.getWidth(); ++x)
                        if (isDark (before.getPixelAt (x, y)))
                        {
                            ++selected;
                            stillDark += isDark (now.getPixelAt (x, y)) ? 1 : 0;
                        }

                return selected > 100 && stillDark * 2 < selected;
            };
        };

        const auto showsArtwork = wait ([&] { return showsItsArtwork (screen, editorArea, scale); }, 30000);
        if (! showsArtwork)
            RealDesktop::writePng (screen.grab (editorArea), shotFile);
        ASSERT_TRUE (showsArtwork) << "the editor never showed its artwork at " << editorArea.toString();

        screen.click (onScreen (editorArea, presetName, scale));
        ASSERT_TRUE (wait ([&] { return showsTheBrowser (screen, editorArea, scale); }, 20000))
            << "a click on the preset name did not open the browser";

        // A name typed and discarded with Escape.
        screen.click (onScreen (editorArea, saveAsButton, scale));
        ASSERT_TRUE (wait ([&] { return showsTheSavePanel (screen, editorArea, scale); }, 20000))
            << "Save as... did not open the save panel";

        auto before = screen.grab (field);
        screen.type ("discarded");
        ASSERT_TRUE (wait (typedIntoField (before), 20000))
            << "the typed text never reached the name field (X focus on window 0x"
            << juce::String::toHexString ((juce::int64) screen.focusWindow()) << ")";

        screen.key ("Escape");
        ASSERT_TRUE (wait ([&] { return ! showsTheSavePanel (screen, editorArea, scale); }, 20000))
            << "Escape did not close the save panel";
        EXPECT_FALSE (userPreset ("discarded").exists());

        // The name saved with Return.
        screen.click (onScreen (editorArea, saveAsButton, scale));
        ASSERT_TRUE (wait ([&] { return showsTheSavePanel (screen, editorArea, scale); }, 20000))
            << "Save as... did not open the save panel again";

        before = screen.grab (field);
        screen.type (name);
        ASSERT_TRUE (wait (typedIntoField (before), 20000)) << "the typed text never reached the name field";
        RealDesktop::writePng (screen.grab (editorArea), shotFile);

        screen.key ("Return");
        EXPECT_TRUE (wait ([&] { return userPreset (name).existsAsFile(); }, 20000))
            << "Return saved no preset \"" << name << "\"";
    }
}
