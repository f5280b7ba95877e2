// The window zoom in an editor inside a window of this process (as the standalone app shows it,
// and as the plug-in wrapper holds it): the stored "Zoom" setting and what a new editor makes of
// it, choosing a size with the mouse through JUCE's dispatch, the host's content scale (or, from
// a host that sends none, the desktop's scale) times the zoom, and other open editors following a
// choice.

#include "editor/HBAssetManager.h"
#include "editor/HBWindowZoom.h"
#include "platform/HBGlobalSettings.h"
#include "tests/support/MouseDriver.h"
#include "tests/support/TempFolder.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
    // Just enough of a processor for an editor to be made for it.
    struct QuietProcessor : juce::AudioProcessor
    {
        const juce::String getName() const override                  { return "quiet"; }
        void prepareToPlay (double, int) override                    {}
        void releaseResources() override                             {}
        void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
        using AudioProcessor::processBlock;
        double getTailLengthSeconds() const override                 { return 0.0; }
        bool acceptsMidi() const override                            { return false; }
        bool producesMidi() const override                           { return false; }
        juce::AudioProcessorEditor* createEditor() override          { return nullptr; }
        bool hasEditor() const override                              { return false; }
        int getNumPrograms() override                                { return 1; }
        int getCurrentProgram() override                             { return 0; }
        void setCurrentProgram (int) override                        {}
        const juce::String getProgramName (int) override             { return {}; }
        void changeProgramName (int, const juce::String&) override   {}
        void getStateInformation (juce::MemoryBlock&) override       {}
        void setStateInformation (const void*, int) override         {}
    };

    // An editor that holds the zoom the way the plug-in's editor does: as its first member,
    // initialised near the end of its constructor, laid out at (14, 66) and (14, 86), and given
    // the host's content scale.
    struct ZoomedEditor : juce::AudioProcessorEditor
    {
        ZoomedEditor (juce::AudioProcessor& p, HBGlobalSettings& settings)
            : AudioProcessorEditor (p), assets ("")
        {
            zoom.init (this, &settings, &assets);
            setSize (600, 335);
        }

        void resized() override
        {
            zoom.button.setBounds (14, 66, 18, 18);
            zoom.list.setBounds (14, 86, 80, zoom.getListHeight());
        }

        void paint (juce::Graphics& g) override  { g.fillAll (juce::Colour (0xff1a262a)); }

        void setScaleFactor (float newScale) override  { zoom.setHostScale (newScale); }

        float drawnScale() const  { return getTransform().mat00; }

        HBWindowZoom zoom;
        HBAssetManager assets;
    };

    // A window's content that takes the size of the (transformed) editor it holds, as the plug-in
    // wrapper and the standalone app's window do.
    struct HostWindow : juce::Component
    {
        explicit HostWindow (juce::Component& e) : editor (e)
        {
            addAndMakeVisible (editor);
            childBoundsChanged (&editor);
        }

        void childBoundsChanged (juce::Component*) override
        {
            const auto area = getLocalArea (&editor, editor.getLocalBounds());
            setSize (area.getWidth(), area.getHeight());
        }

        juce::Component& editor;
    };

    // Two instances' worth of settings on one user folder: each holds its own settings file
    // object on the same file, as two plug-in instances in one host do.
    struct Fixture : ::testing::Test
    {
        HBGlobalSettings& settings() { return *firstSettings; }

        std::unique_ptr<HBGlobalSettings> openSettings()
        {
            return std::make_unique<HBGlobalSettings> (folders / "user", folders / "machine");
        }

        juce::File settingsFile() const { return firstSettings->settingsFile->getFile(); }

        // The text stored under "Zoom", read afresh from the file; "(none)" without one.
        juce::String storedZoom()
        {
            return openSettings()->settingsFile->getValue ("Zoom", "(none)");
        }

        void store (const juce::String& text)
        {
            auto writer = openSettings();
            writer->settingsFile->setValue ("Zoom", text);
            writer->settingsFile->save();
        }

        void SetUp() override
        {
            (folders / "user").createDirectory();
            (folders / "machine").createDirectory();
            firstSettings = openSettings();
        }

        int selectedIndex (ZoomedEditor& editor)
        {
            int selected = -1;
            for (auto& item : editor.zoom.list.items)
                if (item->selected)
                    selected = selected == -1 ? item->index : -2;
            return selected;
        }

        TempFolder folders;
        QuietProcessor processor;
        std::unique_ptr<HBGlobalSettings> firstSettings;
    };

    // Where a point of the editor's design area lands in the window.
    juce::Point<float> inWindow (HostWindow& window, ZoomedEditor& editor, float x, float y)
    {
        return window.getLocalPoint (&editor, juce::Point<float> (x, y));
    }

    // Opens the zoom list with the button and clicks the row of `label`.
    void choose (MouseDriver& mouse, HostWindow& window, ZoomedEditor& editor, int index)
    {
        mouse.click (inWindow (window, editor, 14.0f + 9.0f, 66.0f + 9.0f));
        ASSERT_TRUE (editor.zoom.list.isShowing());
        mouse.click (inWindow (window, editor, 14.0f + 40.0f, 86.0f + 26.0f * (float) index + 13.0f));
    }
}


using WindowZoom = Fixture;

TEST_F (WindowZoom, NewEditorStartsAtTheStoredZoom)
{
    // What a new editor makes of the stored text: its scale, the row the list shows as selected,
    // and the text left as it was.
    const struct { const char* stored; float scale; int selected; } cases[] {
        { "150", 1.5f, 3 }, { "175", 1.75f, 4 }, { "75", 0.75f, 0 }, { "200", 2.0f, 5 },
        { "110", 1.1f, 1 }, { "20", 0.2f, 1 }, { "300", 3.0f, 1 },
        { "10", 1.0f, 1 }, { "500", 1.0f, 1 }, { "-150", 1.0f, 1 }, { "abc", 1.0f, 1 }, { "", 1.0f, 1 },
        { "nan", 1.0f, 1 }, { "inf", 1.0f, 1 },
    };

    for (const auto& c : cases)
    {
        store (c.stored);
        {
            auto settingsOfThisInstance = openSettings();
            ZoomedEditor editor (processor, *settingsOfThisInstance);

            EXPECT_FLOAT_EQ (c.scale, editor.drawnScale()) << "stored '" << c.stored << "'";
            EXPECT_FLOAT_EQ (c.scale, editor.zoom.factor) << "stored '" << c.stored << "'";
            EXPECT_EQ (c.selected, selectedIndex (editor)) << "stored '" << c.stored << "'";
            EXPECT_FALSE (std::isnan (editor.zoom.getZoomFactor())) << "stored '" << c.stored << "'";
        }

        // Opening an editor never rewrites the setting.
        EXPECT_EQ (juce::String (c.stored), storedZoom()) << "stored '" << c.stored << "'";
    }
}

TEST_F (WindowZoom, WithoutASettingTheEditorIsAtOneHundredPercentAndWritesNothing)
{
    {
        ZoomedEditor editor (processor, settings());
        EXPECT_EQ (1.0f, editor.drawnScale());
        EXPECT_EQ (1, selectedIndex (editor));
        EXPECT_FALSE (editor.isTransformed());
    }

    EXPECT_FALSE (settingsFile().exists());
}

TEST_F (WindowZoom, NewEditorSeesAZoomAnotherInstanceSavedMeanwhile)
{
    // This instance's settings were read at 100 %; another instance then saved 175 %.
    store ("100");
    auto thisInstance = openSettings();
    store ("175");

    ZoomedEditor editor (processor, *thisInstance);
    EXPECT_FLOAT_EQ (1.75f, editor.drawnScale());
    EXPECT_EQ (4, selectedIndex (editor));
}

TEST_F (WindowZoom, ChoosingASizeStoresItAndScalesTheWindow)
{
    ZoomedEditor editor (processor, settings());
    HostWindow window (editor);
    const DesktopWindow desktop (window);
    MouseDriver mouse (window);

    choose (mouse, window, editor, 3);

    EXPECT_EQ (juce::String ("150"), storedZoom());
    EXPECT_FLOAT_EQ (1.5f, editor.drawnScale());
    EXPECT_EQ (3, selectedIndex (editor));
    EXPECT_FALSE (editor.zoom.list.isShowing());
    EXPECT_EQ (nullptr, editor.zoom.list.plate.getParentComponent());

    // The window takes the zoomed size; the editor keeps its design size.
    EXPECT_EQ (900, window.getWidth());
    EXPECT_NEAR (502.5, window.getHeight(), 0.5);
    EXPECT_EQ (juce::Rectangle<int> (0, 0, 600, 335), editor.getBounds());

    // Back to 100 % from the zoomed editor: the button and the list are where the zoom put them.
    choose (mouse, window, editor, 1);
    EXPECT_EQ (juce::String ("100"), storedZoom());
    EXPECT_EQ (1.0f, editor.drawnScale());
    EXPECT_EQ (juce::Rectangle<int> (0, 0, 600, 335), window.getBounds().withPosition (0, 0));
}

TEST_F (WindowZoom, ButtonOpensTheListAndAClickOutsideClosesItWithoutWriting)
{
    store ("abc");
    auto thisInstance = openSettings();
    ZoomedEditor editor (processor, *thisInstance);
    HostWindow window (editor);
    const DesktopWindow desktop (window);
    MouseDriver mouse (window);

    mouse.click (inWindow (window, editor, 23.0f, 75.0f));
    ASSERT_TRUE (editor.zoom.list.isShowing());
    EXPECT_EQ (juce::Rectangle<int> (14, 86, 80, 156), editor.zoom.list.getBounds());
    EXPECT_EQ (editor.getLocalBounds(), editor.zoom.list.plate.getBounds());

    // The second click on the button lands on the plate, which closes the list.
    mouse.click (inWindow (window, editor, 23.0f, 75.0f));
    EXPECT_FALSE (editor.zoom.list.isShowing());

    mouse.click (inWindow (window, editor, 23.0f, 75.0f));
    ASSERT_TRUE (editor.zoom.list.isShowing());
    mouse.click (inWindow (window, editor, 400.0f, 300.0f));
    EXPECT_FALSE (editor.zoom.list.isShowing());

    EXPECT_EQ (juce::String ("abc"), storedZoom());
    EXPECT_EQ (1.0f, editor.drawnScale());
}

TEST_F (WindowZoom, HostContentScaleAndZoomMultiplyOnce)
{
    // The host asks for 2 (a high-density display) after the editor was made, as the plug-in
    // wrapper does; the stored zoom is 150 %: the editor is drawn at 3, not 2 and not 4.5.
    store ("150");
    auto thisInstance = openSettings();
    ZoomedEditor editor (processor, *thisInstance);
    editor.setScaleFactor (2.0f);
    HostWindow window (editor);

    EXPECT_FLOAT_EQ (3.0f, editor.drawnScale());
    EXPECT_EQ (juce::Rectangle<int> (0, 0, 1800, 1005), window.getBounds().withPosition (0, 0));

    // On the pixels: the zoom button (a placeholder box without artwork) covers 14..32 design
    // pixels, that is 42..96 at 3.
    const auto image = window.createComponentSnapshot (window.getLocalBounds());
    const juce::Colour editorFill (0xff1a262a);
    EXPECT_NE (editorFill, image.getPixelAt (45, 201));
    EXPECT_NE (editorFill, image.getPixelAt (93, 249));
    EXPECT_EQ (editorFill, image.getPixelAt (99, 201));
    EXPECT_EQ (editorFill, image.getPixelAt (45, 255));

    // The host changes its scale: the zoom stays.
    editor.setScaleFactor (1.0f);
    EXPECT_FLOAT_EQ (1.5f, editor.drawnScale());
    EXPECT_EQ (1.0f, editor.zoom.getHostScale());
}

TEST_F (WindowZoom, TheDesktopScaleIsTheHundredPercentOfAnEditorWhoseHostSendsNoScale)
{
    // A plug-in on a desktop at 200 % whose host sends no content scale (JUCE's wrapper hands the
    // editor 1 then): the zoom counts from the desktop's 100 %, and 150 % is three times the
    // design size.
    store ("150");
    ZoomedEditor editor (processor, settings());
    editor.zoom.setDesktopScale (2.0f);
    editor.setScaleFactor (1.0f);
    HostWindow window (editor);

    EXPECT_FLOAT_EQ (3.0f, editor.drawnScale());
    EXPECT_EQ (juce::Rectangle<int> (0, 0, 1800, 1005), window.getBounds().withPosition (0, 0));

    // A host that sends a scale of its own is taken at its word; sending 1 again hands back to
    // the desktop's.
    editor.setScaleFactor (1.5f);
    EXPECT_FLOAT_EQ (2.25f, editor.drawnScale());
    editor.setScaleFactor (1.0f);
    EXPECT_FLOAT_EQ (3.0f, editor.drawnScale());

    // A choice in the list keeps counting from the desktop's 100 %.
    const DesktopWindow desktop (window);
    MouseDriver mouse (window);
    choose (mouse, window, editor, 0);
    EXPECT_EQ (juce::String ("75"), storedZoom());
    EXPECT_FLOAT_EQ (1.5f, editor.drawnScale());
    EXPECT_EQ (900, window.getWidth());
}

TEST_F (WindowZoom, ChoosingWithAHostScaleKeepsTheHostScale)
{
    ZoomedEditor editor (processor, settings());
    editor.setScaleFactor (2.0f);
    HostWindow window (editor);
    const DesktopWindow desktop (window);
    MouseDriver mouse (window);

    choose (mouse, window, editor, 5);

    EXPECT_EQ (juce::String ("200"), storedZoom());
    EXPECT_FLOAT_EQ (4.0f, editor.drawnScale());
    EXPECT_EQ (2400, window.getWidth());
}

TEST_F (WindowZoom, OtherOpenEditorsFollowAChoice)
{
    auto firstInstance = openSettings();
    auto secondInstance = openSettings();
    ZoomedEditor first (processor, *firstInstance);
    ZoomedEditor second (processor, *secondInstance);
    HostWindow window (first);
    const DesktopWindow desktop (window);
    MouseDriver mouse (window);

    choose (mouse, window, first, 3);
    ASSERT_FLOAT_EQ (1.5f, first.drawnScale());

    // The second editor's watch looks at the file and takes the new zoom.
    second.zoom.followSettingsFile();
    EXPECT_FLOAT_EQ (1.5f, second.drawnScale());
    EXPECT_EQ (3, selectedIndex (second));

    // Its own timer does the same within half a second, for another choice.
    first.zoom.list.listItemClicked (first.zoom.list.items[4].get());
    pumpMessages (HBWindowZoom::watchIntervalMs + 300);
    EXPECT_FLOAT_EQ (1.75f, second.drawnScale());
    EXPECT_EQ (4, selectedIndex (second));

    // Nothing saved since: nothing changes.
    second.zoom.followSettingsFile();
    EXPECT_FLOAT_EQ (1.75f, second.drawnScale());
}

TEST_F (WindowZoom, ZoomOnAPlainComponentIsItsTransform)
{
    // Outside an editor (a gallery, a test bench) the zoom scales its parent directly.
    store ("125");
    auto thisInstance = openSettings();
    HBAssetManager assets ("");
    juce::Component parent;
    parent.setSize (600, 335);
    HBWindowZoom zoom;
    zoom.init (&parent, thisInstance.get(), &assets);

    EXPECT_FLOAT_EQ (1.25f, parent.getTransform().mat00);
    EXPECT_EQ (&parent, zoom.button.getParentComponent());
}
