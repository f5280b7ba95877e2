// Editors at the desktop's scale on high-density screens. The built bundles and app in real hosts
// on a private X display set up as a desktop at a scale is (the X settings GNOME publishes, served
// by xsettingsd; GDK_SCALE; QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS), under openbox: the LV2 in
// jalv's GTK and Qt front ends, the VST3 in JUCE's hosting, and the standalone app.
//
// Each shows the editor at the host's scale times the stored zoom, and the zoom counts from the
// desktop's 100 %: the plug-in's window has that size and fills the area the host gives it; it
// shows the same pixels as the screenshot program's picture at that scale (drawn from the 2x
// artwork: at 200 % every picture pixel is a screen pixel); and a click on the preset name, where
// the screen shows it, opens the preset browser. Pictures of each host go into the build folder.

#include "tests/desktop/DesktopEditor.h"
#include "tests/desktop/JalvHost.h"
#include "tests/desktop/XSettingsServer.h"
#include "tests/host/AppWindow.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <X11/extensions/XTest.h>

#include <limits>
#include <optional>

using namespace DesktopEditor;

namespace
{
    // A desktop's settings: what it publishes over XSETTINGS (none when windowScalingFactor is 0)
    // and what the host's environment holds.
    struct Desktop
    {
        const char* name;
        int windowScalingFactor;
        int dpiTimes1024;
        std::map<std::string, std::string> environment;
    };

    // GNOME at 200 %, as the users run it.
    const Desktop gnome200 { "gnome-200", 2, 2 * 96 * 1024, {} };
    // GNOME with its text scaled to 150 %: GTK draws its windows at 1 and its fonts at 144 dpi.
    const Desktop gnomeText150 { "gnome-text-150", 1, 144 * 1024, {} };
    const Desktop gdkScale2 { "gdk-scale-2", 0, 0, { { "GDK_SCALE", "2" } } };
    const Desktop qtScale2 { "qt-scale-factor-2", 0, 0, { { "QT_SCALE_FACTOR", "2" } } };
    const Desktop qtScale150 { "qt-scale-factor-1.5", 0, 0, { { "QT_SCALE_FACTOR", "1.5" } } };
    const Desktop qtScreenScale2 { "qt-screen-scale-factors-2", 0, 0, { { "QT_SCREEN_SCALE_FACTORS", "2" } } };

    // The size of the design area at a scale, as JUCE measures the scaled editor.
    juce::Rectangle<int> editorSizeAt (float scale)
    {
        return juce::Rectangle<float> (600.0f * scale, 335.0f * scale).getSmallestIntegerContainer();
    }

    std::string caseName (const std::string& text)
    {
        auto name = text;
        for (auto& c : name)
            if (! std::isalnum ((unsigned char) c))
                c = '_';
        return name;
    }

    juce::Image solidImage (int width, int height, juce::Colour colour)
    {
        juce::Image image (juce::Image::RGB, width, height, false);
        image.clear (image.getBounds(), colour);
        return image;
    }

    // Whether jalv's window holds the editor exactly: the editor fills it below the host's menu
    // bar, to its left, right and bottom edges. Where the host's units cannot make the editor's
    // size (GTK at 200 % has only even sizes) the host's area may be larger by less than one
    // unit (`hostUnit` pixels).
    void expectTheHostsWindowFits (juce::Rectangle<int> editorArea, juce::Rectangle<int> hostWindow, float hostUnit)
    {
        const auto slack = (int) std::ceil (hostUnit) - 1;
        const auto where = "host window " + hostWindow.toString() + ", editor " + editorArea.toString();
        EXPECT_EQ (hostWindow.getX(), editorArea.getX()) << where;
        EXPECT_GT (editorArea.getY(), hostWindow.getY()) << where;
        EXPECT_GE (hostWindow.getRight(), editorArea.getRight()) << where;
        EXPECT_LE (hostWindow.getRight(), editorArea.getRight() + slack) << where;
        EXPECT_GE (hostWindow.getBottom(), editorArea.getBottom()) << where;
        EXPECT_LE (hostWindow.getBottom(), editorArea.getBottom() + slack) << where;
    }

    // The pointer to the screen's far corner, over no window, so nothing shows a hover state.
    void movePointerAway (const RealDesktop::Screen& screen)
    {
        XTestFakeMotionEvent (screen.display(), -1, 1919, 1199, CurrentTime);
        XSync (screen.display(), False);
    }

    // openbox, the desktop's settings, and the stored zoom, for the life of the test.
    struct ScaledDesktop : ::testing::Test
    {
        void setUpDesktop (const Desktop& desktop, const char* zoom)
        {
            HostedEditor::installProductData();
            HostedEditor::storeZoom (zoom);
            ASSERT_NE (nullptr, screen.display());

            windowManager = std::make_unique<RealDesktop::WindowManager> ("openbox", folder / "wm");
            ASSERT_TRUE (windowManager->isRunning()) << windowManager->log();

            if (desktop.windowScalingFactor > 0)
            {
                settings = std::make_unique<RealDesktop::XSettingsServer> (desktop.windowScalingFactor, desktop.dpiTimes1024,
                                                                           folder / "xsettings");
                ASSERT_TRUE (settings->isServing()) << settings->log();
            }
        }

        // What every host must do with the editor shown at `editorArea`, at `scale`: show the
        // editor of a new instance exactly, and open the browser for a click on the preset name.
        // Pictures of the editor and of the host's window (`hostArea`) go to <shotName>.png and
        // <shotName>-host.png.
        template <typename Wait>
        void expectTheEditorAt (juce::Rectangle<int> editorArea, juce::Rectangle<int> hostArea, float scale,
                                const juce::String& shotName, Wait&& wait)
        {
            movePointerAway (screen);
            const auto painted = wait ([&] { return showsItsArtwork (screen, editorArea, scale); }, 30000);
            RealDesktop::writePng (screen.grab (editorArea), HostedEditor::outputFile (shotName + ".png"));
            RealDesktop::writePng (screen.grab (hostArea), HostedEditor::outputFile (shotName + "-host.png"));
            ASSERT_TRUE (painted) << "the editor never showed its artwork at " << editorArea.toString() << " at " << scale;
            HostedEditor::expectEditorOfANewInstance (screen.grab (editorArea), scale);

            screen.click (onScreen (editorArea, presetName, scale));
            EXPECT_TRUE (wait ([&] { return showsTheBrowser (screen, editorArea, scale); }, 20000))
                << "a click on the preset name, where the screen shows it, did not open the browser";
        }

        const TempFolder folder;
        RealDesktop::Screen screen;
        std::unique_ptr<RealDesktop::WindowManager> windowManager;
        std::unique_ptr<RealDesktop::XSettingsServer> settings;
    };

    const auto waitOnly = [] (auto&& condition, int timeoutMs) { return waitUntil (condition, timeoutMs); };

    // Waits while this process's message loop runs (JUCE's VST3 host serves the plug-in's window).
    bool waitWhileHostRuns (const std::function<bool()>& condition, int timeoutMs)
    {
        return waitUntil ([&] { pumpMessages(); return condition(); }, timeoutMs);
    }
}

//==============================================================================
// The LV2 in jalv: the plug-in learns the scale of the host's toolkit (GTK's window scale, Qt's
// device pixel ratio), and the host sizes its area in its own units.

namespace
{
    struct JalvCase
    {
        const char* frontEnd;
        Desktop desktop;
        const char* zoom;
        float scale;    // what the editor is drawn at: the toolkit's scale times the zoom
    };

    void PrintTo (const JalvCase& c, std::ostream* out)
    {
        *out << c.frontEnd << " on " << c.desktop.name << " at zoom " << c.zoom;
    }

    struct JalvAtDesktopScale : ScaledDesktop, ::testing::WithParamInterface<JalvCase>
    {
        void SetUp() override
        {
            ASSERT_TRUE (clientNamesTurn.take (GetParam().frontEnd))
                << "another test kept jalv.qt5's JACK client names for 10 minutes (lock /var/tmp/"
                << JalvClientNamesTurn::lockName() << ")";

            setUpDesktop (GetParam().desktop, GetParam().zoom);
            jack = std::make_unique<RealDesktop::JackServer> (folder / "jack");
            ASSERT_TRUE (jack->isRunning()) << jack->log();
        }

        // Waits until the plug-in's window has `size` and returns where it is. (The window the
        // host's window shows at its middle is looked for afresh each time: while the host
        // resizes the plug-in's window, the middle may show the host's own window around it.)
        juce::Rectangle<int> editorAreaOnceSized (Jalv& jalv, juce::Rectangle<int> size)
        {
            waitUntil ([&]
            {
                jalv.pluginWindow = screen.innermostWindow (jalv.hostWindow);
                return screen.areaOf (jalv.pluginWindow).withZeroOrigin() == size;
            }, 10000);
            return screen.areaOf (jalv.pluginWindow);
        }

        JalvClientNamesTurn clientNamesTurn;
        std::unique_ptr<RealDesktop::JackServer> jack;
    };

    const JalvCase jalvCases[] {
        { "jalv.gtk3", gnome200, "100", 2.0f },
        { "jalv.gtk3", gnome200, "150", 3.0f },
        { "jalv.gtk3", gdkScale2, "100", 2.0f },
        { "jalv.gtk3", gnomeText150, "100", 1.0f },
        { "jalv.qt5", qtScale2, "100", 2.0f },
        { "jalv.qt5", qtScale150, "100", 1.5f },
        { "jalv.qt5", qtScreenScale2, "100", 2.0f },
        // Qt 5 draws at 1 on GNOME at 200 % unless told otherwise, and the editor with it.
        { "jalv.qt5", gnome200, "100", 1.0f },
    };
}

TEST_P (JalvAtDesktopScale, ShowsTheEditorAtTheToolkitsScaleTimesTheZoom)
{
    const auto& c = GetParam();
    Jalv jalv (c.frontEnd, *jack, folder / "jalv", c.desktop.environment);
    ASSERT_TRUE (jalv.waitForWindows (screen, { 100, 100 })) << jalv.process->output();

    const auto expected = editorSizeAt (c.scale);
    const auto editorArea = editorAreaOnceSized (jalv, expected);
    const auto name = juce::String (c.frontEnd) + "-" + c.desktop.name + "-zoom-" + c.zoom;

    EXPECT_EQ (expected.getWidth(), editorArea.getWidth());
    EXPECT_EQ (expected.getHeight(), editorArea.getHeight());

    expectTheHostsWindowFits (editorArea, screen.areaOf (jalv.hostWindow), c.scale * 100.0f / std::stof (c.zoom));

    expectTheEditorAt (editorArea, screen.areaOf (jalv.hostWindow), c.scale, name, waitOnly);
    jalv.closeAndExpectACleanEnd (screen);
}

INSTANTIATE_TEST_SUITE_P (UnderOpenbox, JalvAtDesktopScale, ::testing::ValuesIn (jalvCases),
                          [] (const ::testing::TestParamInfo<JalvCase>& parameter)
                          {
                              return caseName (std::string (parameter.param.frontEnd) + "_" + parameter.param.desktop.name
                                               + "_zoom_" + parameter.param.zoom);
                          });

namespace
{
    struct JalvOnGnomeAt200 : JalvAtDesktopScale {};
}

// The zoom chosen in the open editor at 200 %: 125 % of the desktop's 100 %, two and a half times
// the design size, and the host's window follows. (125 %, not more: jalv's window, which openbox
// centres, then still fits on the screen where it is. Grown past the screen's edge, it was
// sometimes left at its old size by the window manager.)
TEST_P (JalvOnGnomeAt200, AZoomChosenInTheEditorCountsFromTheDesktopsHundredPercent)
{
    const auto& c = GetParam();
    Jalv jalv (c.frontEnd, *jack, folder / "jalv", c.desktop.environment);
    ASSERT_TRUE (jalv.waitForWindows (screen, { 100, 100 })) << jalv.process->output();

    const auto before = editorAreaOnceSized (jalv, editorSizeAt (2.0f));
    ASSERT_TRUE (waitUntil ([&] { return showsItsArtwork (screen, before, 2.0f); }, 30000));

    // The zoom button, then "125%" in its list (the third of six 26-pixel rows below it), once
    // the list shows there: most of the row in the list's row colour.
    const juce::Rectangle<int> item125 { 14, 86 + 2 * 26, 80, 26 };
    const auto showsTheList = [&]
    {
        const auto row = screen.grab (scaled (item125, 2.0f) + before.getPosition());
        const auto rowColour = solidImage (row.getWidth(), row.getHeight(), juce::Colour (0xff171a1c));
        return HostedEditor::countDifferences (rowColour, row, 2) < row.getWidth() * row.getHeight() / 3;
    };

    screen.click (onScreen (before, { 23.0f, 75.0f }, 2.0f));
    ASSERT_TRUE (waitUntil (showsTheList, 20000)) << "a click on the zoom button did not open its list";
    screen.click (onScreen (before, item125.toFloat().getCentre(), 2.0f));

    const auto after = editorAreaOnceSized (jalv, editorSizeAt (2.5f));
    EXPECT_EQ (juce::String ("125"), HostedEditor::storedZoom());
    EXPECT_EQ (editorSizeAt (2.5f), after.withZeroOrigin());
    waitUntil ([&] { return screen.areaOf (jalv.hostWindow).getWidth() == after.getWidth(); }, 10000);
    expectTheHostsWindowFits (after, screen.areaOf (jalv.hostWindow), 2.0f);

    expectTheEditorAt (after, screen.areaOf (jalv.hostWindow), 2.5f,
                       juce::String (c.frontEnd) + "-gnome-200-zoom-chosen-125", waitOnly);
    jalv.closeAndExpectACleanEnd (screen);
}

INSTANTIATE_TEST_SUITE_P (UnderOpenbox, JalvOnGnomeAt200, ::testing::Values (JalvCase { "jalv.gtk3", gnome200, "100", 2.0f }),
                          [] (const ::testing::TestParamInfo<JalvCase>& parameter) { return caseName (parameter.param.frontEnd); });

//==============================================================================
// The VST3 in JUCE's hosting, in this (non-standalone) process: its windows are drawn at 1 and it
// sends the plug-in a content scale of 1 (IPlugViewContentScaleSupport), which stands for none;
// the plug-in takes the desktop's scale. A host that sends a scale of its own is taken at its word.

namespace
{
    struct Vst3Case
    {
        const char* name;
        const char* zoom;
        std::optional<float> hostScale;
        float scale;
    };

    void PrintTo (const Vst3Case& c, std::ostream* out)  { *out << c.name; }

    struct Vst3AtDesktopScale : ScaledDesktop, ::testing::WithParamInterface<Vst3Case>
    {
        void SetUp() override  { setUpDesktop (gnome200, GetParam().zoom); }
    };

    const Vst3Case vst3Cases[] {
        { "gnome_200_zoom_100", "100", std::nullopt, 2.0f },
        { "gnome_200_zoom_150", "150", std::nullopt, 3.0f },
        { "gnome_200_host_scale_1_5", "100", 1.5f, 1.5f },
    };
}

TEST_P (Vst3AtDesktopScale, ShowsTheEditorAtTheDesktopsScaleUnlessTheHostSendsOne)
{
    const auto& c = GetParam();
    HostedEditor::OpenEditor open;
    ASSERT_TRUE (open.isOpen());

    if (c.hostScale)
        open.editor->setScaleFactor (*c.hostScale);

    const auto expected = editorSizeAt (c.scale);
    const auto hostWindow = (::Window) (juce::pointer_sized_uint) open.window->getPeer()->getNativeHandle();
    ::Window pluginWindow = 0;
    waitWhileHostRuns ([&]
    {
        pluginWindow = screen.innermostWindow (hostWindow);
        return pluginWindow != hostWindow && screen.areaOf (pluginWindow).withZeroOrigin() == expected
            && open.window->contentOnScreen().withZeroOrigin() == expected;
    }, 30000);

    const auto editorArea = screen.areaOf (pluginWindow);
    EXPECT_EQ (expected, editorArea.withZeroOrigin());
    EXPECT_EQ (editorArea, open.window->contentOnScreen()) << "the host's window does not fit the editor";

    expectTheEditorAt (editorArea, screen.areaOf (hostWindow), c.scale, juce::String ("vst3-") + c.name, waitWhileHostRuns);
}

INSTANTIATE_TEST_SUITE_P (InJucesHosting, Vst3AtDesktopScale, ::testing::ValuesIn (vst3Cases),
                          [] (const ::testing::TestParamInfo<Vst3Case>& parameter) { return std::string (parameter.param.name); });

//==============================================================================
// The standalone app: JUCE draws a standalone app's windows at the desktop's scale itself (from
// Gdk/WindowScalingFactor; on a desktop with a window manager), and the zoom counts from there.

namespace
{
    struct StandaloneCase
    {
        Desktop desktop;
        const char* zoom;
        float scale;
    };

    void PrintTo (const StandaloneCase& c, std::ostream* out)
    {
        *out << c.desktop.name << " at zoom " << c.zoom;
    }

    struct StandaloneAtDesktopScale : ScaledDesktop, ::testing::WithParamInterface<StandaloneCase>
    {
        void SetUp() override  { setUpDesktop (GetParam().desktop, GetParam().zoom); }
    };

    const StandaloneCase standaloneCases[] {
        { gnome200, "100", 2.0f },
        { gnome200, "150", 3.0f },
        { gnomeText150, "100", 1.0f },
    };
}

TEST_P (StandaloneAtDesktopScale, ShowsTheEditorAtTheDesktopsScaleTimesTheZoom)
{
    const auto& c = GetParam();
    const auto home = folder / "home";
    home.createDirectory();
    SpawnedProcess app ({ BuildPaths::standaloneApp }, { { "HOME", home.getFullPathName().toStdString() } },
                        folder / "standalone.log");

    const auto expected = editorSizeAt (c.scale);
    RealDesktop::WindowId window = 0;
    ASSERT_TRUE (waitUntil ([&]
    {
        window = screen.findWindow (app.processId(), "Tovi");
        const auto area = screen.areaOf (window);
        return area.getWidth() >= expected.getWidth() && area.getHeight() >= expected.getHeight();
    }, 30000)) << "the app's window " << screen.areaOf (window).toString() << " never held " << expected.toString()
                << "\n" << app.output();

    // The editor lies in the window below JUCE's title bar (found afresh each time: the window
    // manager may still move the window), and the window is no wider than the editor and its
    // frame.
    const auto reference = HostedEditor::referencePicture (c.scale);
    ASSERT_TRUE (reference.isValid());
    movePointerAway (screen);

    juce::Rectangle<int> windowArea, editorArea;
    waitUntil ([&]
    {
        windowArea = screen.areaOf (window);
        const auto shown = screen.grab (windowArea);
        editorArea = reference.getBounds() + windowArea.getPosition()
                   + AppWindow::bestPlace (shown, reference, { shown.getWidth() - reference.getWidth(),
                                                               shown.getHeight() - reference.getHeight() });
        return showsItsArtwork (screen, editorArea, c.scale);
    }, 30000);

    EXPECT_LE (windowArea.getWidth() - editorArea.getWidth(), juce::roundToInt (4 * c.scale));
    expectTheEditorAt (editorArea, windowArea, c.scale, juce::String ("standalone-") + c.desktop.name + "-zoom-" + c.zoom, waitOnly);
}

INSTANTIATE_TEST_SUITE_P (UnderOpenbox, StandaloneAtDesktopScale, ::testing::ValuesIn (standaloneCases),
                          [] (const ::testing::TestParamInfo<StandaloneCase>& parameter)
                          {
                              return caseName (std::string (parameter.param.desktop.name) + "_zoom_" + parameter.param.zoom);
                          });
