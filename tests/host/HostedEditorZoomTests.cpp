// The window zoom of the built VST3 bundle in a host's window: the plug-in loaded through JUCE's
// VST3 hosting, its editor opened in a window of the host on a (virtual) X display, and clicked
// through the X server, so the input reaches the plug-in's own copy of JUCE as it does in any
// host. What counts is the host's window: its size, and what the X server shows in it.

#include "tests/host/HostedPlugin.h"
#include "tests/support/MouseDriver.h"

#include <juce_data_structures/juce_data_structures.h>

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cstdlib>
#include <memory>

namespace
{
    const juce::Colour editorFill (0xff1a262a);

    // The user's settings file as the plug-in finds it (below $XDG_DATA_HOME), in its format.
    std::unique_ptr<juce::PropertiesFile> openUserSettings()
    {
        const juce::File dataHome (juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {}));
        const auto folder = dataHome.getChildFile ("Hollbrink/Tovi");
        folder.createDirectory();

        juce::PropertiesFile::Options options;
        options.applicationName = "Tovi";
        options.filenameSuffix = ".settings";
        options.folderName = "Hollbrink";
        options.storageFormat = juce::PropertiesFile::storeAsCompressedBinary;
        options.millisecondsBeforeSaving = 3000;
        return std::make_unique<juce::PropertiesFile> (folder.getChildFile ("Tovi.settings"), options);
    }

    void storeZoom (const juce::String& text)
    {
        auto settings = openUserSettings();
        settings->setValue ("Zoom", text);
        settings->save();
    }

    juce::String storedZoom()
    {
        return openUserSettings()->getValue ("Zoom", "(none)");
    }

    // The built asset archive, installed where the plug-in looks for it (the first folder of
    // $XDG_DATA_DIRS), so the editor shows its artwork.
    void installAssets()
    {
        const juce::File dataDir (juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("XDG_DATA_DIRS", {}), ":", {})[0]);
        const auto target = dataDir.getChildFile ("Hollbrink/Tovi/appdata/Assets.hba");

        if (! target.existsAsFile())
        {
            target.getParentDirectory().createDirectory();
            ASSERT_TRUE (juce::File (TOVI_ASSET_ARCHIVE).copyFileTo (target));
        }
    }

    // The host's window for one plug-in editor: it takes the size the plug-in asks for.
    struct HostWindow : juce::DocumentWindow
    {
        HostWindow (juce::AudioProcessorEditor& editor, juce::Point<int> position)
            : DocumentWindow ("Tovi", juce::Colours::black, 0, true)
        {
            setUsingNativeTitleBar (true);
            setContentNonOwned (&editor, true);
            setTopLeftPosition (position);
            setVisible (true);
        }

        void closeButtonPressed() override {}

        juce::Rectangle<int> contentOnScreen()
        {
            return getContentComponent()->getScreenBounds();
        }
    };

    // A plug-in instance with its editor open in a host window.
    struct OpenEditor
    {
        explicit OpenEditor (juce::Point<int> position = { 10, 10 })
            : plugin (HostedPlugin::load())
        {
            if (plugin == nullptr)
                return;

            editor.reset (plugin->createEditorIfNeeded());

            if (editor != nullptr)
                window = std::make_unique<HostWindow> (*editor, position);

            pumpMessages (400);
        }

        ~OpenEditor()
        {
            window = nullptr;
            editor = nullptr;
            pumpMessages (50);
        }

        bool isOpen() const  { return window != nullptr; }

        // Where a point of the editor's 600 x 335 design area is on the screen, at a scale.
        juce::Point<int> onScreen (float x, float y, float scale) const
        {
            return window->contentOnScreen().getTopLeft() + juce::Point<float> (x * scale, y * scale).roundToInt();
        }

        std::unique_ptr<juce::AudioPluginInstance> plugin;
        std::unique_ptr<juce::AudioProcessorEditor> editor;
        std::unique_ptr<HostWindow> window;
    };

    // Mouse and screen through the X server, as a person at the display would use them.
    struct XScreen
    {
        XScreen() : display (XOpenDisplay (nullptr)) {}
        ~XScreen()  { if (display != nullptr) XCloseDisplay (display); }

        void click (juce::Point<int> p)
        {
            XTestFakeMotionEvent (display, -1, p.x, p.y, CurrentTime);
            XSync (display, False);
            pumpMessages (30);
            XTestFakeButtonEvent (display, 1, True, CurrentTime);
            XSync (display, False);
            pumpMessages (30);
            XTestFakeButtonEvent (display, 1, False, CurrentTime);
            XSync (display, False);
            pumpMessages (250);
        }

        // What the X server shows in `area` of the screen.
        juce::Image grab (juce::Rectangle<int> area)
        {
            juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), true);
            auto* x = XGetImage (display, DefaultRootWindow (display), area.getX(), area.getY(),
                                 (unsigned) area.getWidth(), (unsigned) area.getHeight(), AllPlanes, ZPixmap);

            if (x == nullptr)
                return {};

            for (int py = 0; py < area.getHeight(); ++py)
                for (int px = 0; px < area.getWidth(); ++px)
                {
                    const auto pixel = XGetPixel (x, px, py);
                    image.setPixelAt (px, py, juce::Colour ((juce::uint8) ((pixel >> 16) & 0xff),
                                                            (juce::uint8) ((pixel >> 8) & 0xff),
                                                            (juce::uint8) (pixel & 0xff)));
                }

            XDestroyImage (x);
            return image;
        }

        bool fits (juce::Rectangle<int> area) const
        {
            return area.getRight() <= DisplayWidth (display, DefaultScreen (display))
                && area.getBottom() <= DisplayHeight (display, DefaultScreen (display));
        }

        Display* display;
    };

    void writeScreenshot (const juce::Image& image, const juce::String& name)
    {
        const auto file = juce::File (TOVI_TEST_OUTPUT_DIR).getChildFile (name);
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }

    // Opens the zoom list with the button and clicks the row of size `index` ("75%" is 0).
    void chooseZoom (XScreen& screen, OpenEditor& open, int index, float scale)
    {
        screen.click (open.onScreen (14.0f + 9.0f, 66.0f + 9.0f, scale));
        screen.click (open.onScreen (14.0f + 40.0f, 86.0f + 26.0f * (float) index + 13.0f, scale));
    }

    // The centre of the light pixels below `top` (the editor's name, in 0xffc8c1b9).
    juce::Point<float> brightCentre (const juce::Image& shot, float top)
    {
        double sx = 0, sy = 0;
        int n = 0;

        for (int y = (int) top; y < shot.getHeight(); ++y)
            for (int x = 0; x < shot.getWidth(); ++x)
                if (shot.getPixelAt (x, y).getBrightness() > 0.5f)
                {
                    sx += x + 0.5;
                    sy += y + 0.5;
                    ++n;
                }

        return n == 0 ? juce::Point<float> (-1.0f, -1.0f) : juce::Point<float> ((float) (sx / n), (float) (sy / n));
    }

    // Whether the host's window shows the whole editor at `scale`: the editor's own fill right
    // up to the window's far corner, and the zoom button's artwork where the scale puts it.
    void expectWholeEditorShown (const juce::Image& shot, float scale)
    {
        const auto w = shot.getWidth();
        const auto h = shot.getHeight();
        EXPECT_EQ (editorFill, shot.getPixelAt (w - 3, h - 3)) << "bottom right";
        EXPECT_EQ (editorFill, shot.getPixelAt (w - 3, 3)) << "top right";
        EXPECT_EQ (editorFill, shot.getPixelAt (3, h - 3)) << "bottom left";

        // The button's image (18 x 18 design pixels at (14, 66)) differs from the fill somewhere
        // inside, and nowhere just outside it.
        const auto button = juce::Rectangle<float> (14.0f, 66.0f, 18.0f, 18.0f) * scale;
        int inside = 0;
        for (int y = (int) button.getY(); y < (int) button.getBottom(); ++y)
            for (int x = (int) button.getX(); x < (int) button.getRight(); ++x)
                inside += shot.getPixelAt (x, y) != editorFill ? 1 : 0;

        EXPECT_GT (inside, (int) (button.getWidth() * button.getHeight() * 0.2f)) << "button artwork at scale " << scale;
        EXPECT_EQ (editorFill, shot.getPixelAt ((int) (button.getRight() + 2.0f * scale), (int) button.getCentreY()));
        EXPECT_EQ (editorFill, shot.getPixelAt ((int) button.getCentreX(), (int) (button.getBottom() + 2.0f * scale)));

        // The editor's name is drawn in the middle of its design area: an editor drawn larger
        // than the window (cropped) has it off the window's centre.
        const auto text = brightCentre (shot, button.getBottom() + 10.0f * scale);
        EXPECT_NEAR ((float) w / 2.0f, text.x, 2.0f * scale) << "name not centred at scale " << scale;
        EXPECT_NEAR ((float) h / 2.0f, text.y, 4.0f * scale) << "name not centred at scale " << scale;
    }

    struct HostedEditorZoom : ::testing::Test
    {
        void SetUp() override
        {
            installAssets();
            ASSERT_NE (nullptr, screen.display);
        }

        XScreen screen;
    };
}

TEST_F (HostedEditorZoom, ChoosingOneHundredFiftyPercentMakesTheHostWindowThatSize)
{
    storeZoom ("100");
    OpenEditor open;
    ASSERT_TRUE (open.isOpen());
    EXPECT_EQ (juce::Rectangle<int> (600, 335), open.window->contentOnScreen().withPosition (0, 0));

    // The list opens below the button, with "100%" selected.
    screen.click (open.onScreen (14.0f + 9.0f, 66.0f + 9.0f, 1.0f));
    const auto withList = screen.grab (open.window->contentOnScreen());
    writeScreenshot (withList, "hosted-editor-zoom-list.png");
    EXPECT_EQ (juce::Colour (0xff3b4146), withList.getPixelAt (16, 86 + 26 + 2));
    EXPECT_EQ (juce::Colour (0xff171a1c), withList.getPixelAt (16, 86 + 2));
    EXPECT_EQ (juce::Colour (0xff171a1c), withList.getPixelAt (16, 86 + 5 * 26 + 2));

    screen.click (open.onScreen (14.0f + 40.0f, 86.0f + 26.0f * 3.0f + 13.0f, 1.0f));

    const auto area = open.window->contentOnScreen();
    EXPECT_EQ (900, area.getWidth());
    EXPECT_NEAR (503, area.getHeight(), 1);
    EXPECT_EQ (juce::String ("150"), storedZoom());

    const auto shot = screen.grab (area);
    writeScreenshot (shot, "hosted-editor-zoom-150.png");
    expectWholeEditorShown (shot, 1.5f);

    // And back to 100 %, clicked on the zoomed editor.
    chooseZoom (screen, open, 1, 1.5f);
    EXPECT_EQ (juce::Rectangle<int> (600, 335), open.window->contentOnScreen().withPosition (0, 0));
    EXPECT_EQ (juce::String ("100"), storedZoom());
    expectWholeEditorShown (screen.grab (open.window->contentOnScreen()), 1.0f);
}

TEST_F (HostedEditorZoom, EditorOpensAtTheStoredZoom)
{
    // Opened at a zoom other than 100 % in a fresh editor, several times over: the host's window
    // has the zoomed size every time, and shows all of the editor.
    storeZoom ("175");

    for (int attempt = 0; attempt < 3; ++attempt)
    {
        OpenEditor open;
        ASSERT_TRUE (open.isOpen());

        const auto area = open.window->contentOnScreen();
        EXPECT_EQ (1050, area.getWidth()) << "attempt " << attempt;
        EXPECT_NEAR (586, area.getHeight(), 1) << "attempt " << attempt;
        expectWholeEditorShown (screen.grab (area), 1.75f);
    }
}

TEST_F (HostedEditorZoom, HostContentScaleOfTwoTimesOneHundredFiftyPercent)
{
    // A host on a high-density display asks for a content scale of 2; the zoom is 150 %.
    storeZoom ("150");
    OpenEditor open;
    ASSERT_TRUE (open.isOpen());

    open.editor->setScaleFactor (2.0f);
    pumpMessages (400);

    // 600 x 335 at 3. JUCE's wrapper carries the editor's size over a change of the host's scale
    // through the window's rounded size (335 * 1.5 = 502.5 became 503): the editor may come out
    // one design pixel taller, 336, which the editor's layout absorbs by centring.
    const auto area = open.window->contentOnScreen();
    EXPECT_EQ (1800, area.getWidth());
    EXPECT_GE (area.getHeight(), 1005);
    EXPECT_LE (area.getHeight(), 1008);

    ASSERT_TRUE (screen.fits (area)) << "the virtual screen is too small for the window";
    const auto shot = screen.grab (area);
    writeScreenshot (shot, "hosted-editor-zoom-150-host-scale-2.png");
    expectWholeEditorShown (shot, 3.0f);

    // The host goes back to 1: the zoom stays.
    open.editor->setScaleFactor (1.0f);
    pumpMessages (400);
    EXPECT_EQ (900, open.window->contentOnScreen().getWidth());
}

TEST_F (HostedEditorZoom, TwoOpenEditorsBothFollowAChoice)
{
    storeZoom ("100");
    OpenEditor first ({ 10, 10 });
    OpenEditor second ({ 10, 560 });
    ASSERT_TRUE (first.isOpen() && second.isOpen());

    chooseZoom (screen, first, 3, 1.0f);

    // The second editor takes the saved zoom on its next look at the settings (within 0.5 s).
    pumpMessages (800);

    for (auto* open : { &first, &second })
    {
        const auto area = open->window->contentOnScreen();
        EXPECT_EQ (900, area.getWidth());
        EXPECT_NEAR (503, area.getHeight(), 1);
        expectWholeEditorShown (screen.grab (area), 1.5f);
    }

    writeScreenshot (screen.grab ({ 0, 0, 920, 1080 }), "hosted-editor-zoom-two-editors.png");
}
