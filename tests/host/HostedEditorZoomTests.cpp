// The window zoom of the built VST3 bundle in a host's window: the plug-in loaded through JUCE's
// VST3 hosting, its editor opened in a window of the host on a (virtual) X display, and clicked
// through the X server, so the input reaches the plug-in's own copy of JUCE as it does in any
// host. What counts is the host's window: its size, and what the X server shows in it.

#include "tests/host/HostedEditorWindow.h"

#include <gtest/gtest.h>

using namespace HostedEditor;

namespace
{
    // Whether `shot` (of an editor at `scale`) shows the zoom list: the left margin of each of its
    // six rows has the list's colour, or the selected row's.
    bool showsTheZoomList (const juce::Image& shot, float scale)
    {
        const auto near = [] (juce::Colour a, juce::Colour b)
        {
            return std::abs (a.getRed() - b.getRed()) <= 2 && std::abs (a.getGreen() - b.getGreen()) <= 2
                && std::abs (a.getBlue() - b.getBlue()) <= 2;
        };

        for (int row = 0; row < 6; ++row)
        {
            const auto p = (juce::Point<float> (16.0f, 86.0f + 26.0f * (float) row + 2.0f) * scale).roundToInt();
            const auto c = shot.getPixelAt (p.x, p.y);

            if (! near (c, juce::Colour (0xff171a1c)) && ! near (c, juce::Colour (0xff3b4146)))
                return false;
        }

        return true;
    }

    // Opens the zoom list with the button and, once it shows, clicks the row of size `index`
    // ("75%" is 0).
    void chooseZoom (XScreen& screen, OpenEditor& open, int index, float scale)
    {
        ASSERT_FALSE (showsTheZoomList (referencePicture (scale), scale));
        screen.click (open.onScreen (14.0f + 9.0f, 66.0f + 9.0f, scale));
        ASSERT_TRUE (runHostUntil ([&] { return showsTheZoomList (screen.grab (open.window->contentOnScreen()), scale); }))
            << "the zoom list did not open";
        screen.click (open.onScreen (14.0f + 40.0f, 86.0f + 26.0f * (float) index + 13.0f, scale));
    }

    // Waits until the host's window has the content size `width` x `height` (within a pixel, as
    // JUCE's wrapper rounds) and shows the plug-in's window there.
    bool waitForSize (OpenEditor& open, int width, int height)
    {
        return runHostUntil ([&]
        {
            const auto area = open.window->contentOnScreen();
            return area.getWidth() == width && std::abs (area.getHeight() - height) <= 1 && open.isShownOnScreen();
        });
    }

    struct HostedEditorZoom : ::testing::Test
    {
        void SetUp() override
        {
            installProductData();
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
    const auto row = [] (const juce::Image& shot, int index) { return shot.getPixelAt (16, 86 + 26 * index + 2); };
    const auto withList = grabWhen (screen, open, [] (const juce::Image& shot) { return showsTheZoomList (shot, 1.0f); });
    writeScreenshot (withList, "hosted-editor-zoom-list.png");
    EXPECT_EQ (juce::Colour (0xff3b4146), row (withList, 1));
    EXPECT_EQ (juce::Colour (0xff171a1c), row (withList, 0));
    EXPECT_EQ (juce::Colour (0xff171a1c), row (withList, 5));

    screen.click (open.onScreen (14.0f + 40.0f, 86.0f + 26.0f * 3.0f + 13.0f, 1.0f));

    EXPECT_TRUE (waitForSize (open, 900, 503));
    const auto area = open.window->contentOnScreen();
    EXPECT_EQ (900, area.getWidth());
    EXPECT_NEAR (503, area.getHeight(), 1);
    EXPECT_EQ (juce::String ("150"), storedZoom());

    writeScreenshot (expectWindowShowsEditorOfANewInstance (screen, open, 1.5f), "hosted-editor-zoom-150.png");

    // And back to 100 %, clicked on the zoomed editor.
    chooseZoom (screen, open, 1, 1.5f);
    EXPECT_TRUE (waitForSize (open, 600, 335));
    EXPECT_EQ (juce::Rectangle<int> (600, 335), open.window->contentOnScreen().withPosition (0, 0));
    EXPECT_EQ (juce::String ("100"), storedZoom());
    expectWindowShowsEditorOfANewInstance (screen, open, 1.0f);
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

        EXPECT_TRUE (waitForSize (open, 1050, 586)) << "attempt " << attempt;
        const auto area = open.window->contentOnScreen();
        EXPECT_EQ (1050, area.getWidth()) << "attempt " << attempt;
        EXPECT_NEAR (586, area.getHeight(), 1) << "attempt " << attempt;
        expectWindowShowsEditorOfANewInstance (screen, open, 1.75f);
    }
}

TEST_F (HostedEditorZoom, HostContentScaleOfTwoTimesOneHundredFiftyPercent)
{
    // A host on a high-density display asks for a content scale of 2; the zoom is 150 %.
    storeZoom ("150");
    OpenEditor open;
    ASSERT_TRUE (open.isOpen());

    open.editor->setScaleFactor (2.0f);

    // 600 x 335 at 3. JUCE's wrapper carries the editor's size over a change of the host's scale
    // through the window's rounded size (335 * 1.5 = 502.5 became 503): the editor may come out
    // one design pixel taller, 336, which the editor's layout absorbs by centring.
    EXPECT_TRUE (runHostUntil ([&] { return open.window->contentOnScreen().getWidth() == 1800 && open.isShownOnScreen(); }));
    const auto area = open.window->contentOnScreen();
    EXPECT_EQ (1800, area.getWidth());
    EXPECT_GE (area.getHeight(), 1005);
    EXPECT_LE (area.getHeight(), 1008);

    ASSERT_TRUE (screen.fits (area)) << "the virtual screen is too small for the window";
    writeScreenshot (expectWindowShowsEditorOfANewInstance (screen, open, 3.0f), "hosted-editor-zoom-150-host-scale-2.png");

    // The host goes back to 1: the zoom stays.
    open.editor->setScaleFactor (1.0f);
    EXPECT_TRUE (waitForSize (open, 900, 503));
    EXPECT_EQ (900, open.window->contentOnScreen().getWidth());
}

TEST_F (HostedEditorZoom, TwoOpenEditorsBothFollowAChoice)
{
    storeZoom ("100");
    OpenEditor first ({ 10, 10 });
    OpenEditor second ({ 10, 560 });
    ASSERT_TRUE (first.isOpen() && second.isOpen());

    chooseZoom (screen, first, 3, 1.0f);

    // The second editor takes the saved zoom on its next look at the settings.
    for (auto* open : { &first, &second })
    {
        EXPECT_TRUE (waitForSize (*open, 900, 503));
        const auto area = open->window->contentOnScreen();
        EXPECT_EQ (900, area.getWidth());
        EXPECT_NEAR (503, area.getHeight(), 1);
        expectWindowShowsEditorOfANewInstance (screen, *open, 1.5f);
    }

    writeScreenshot (screen.grab ({ 0, 0, 920, 1080 }), "hosted-editor-zoom-two-editors.png");
}
