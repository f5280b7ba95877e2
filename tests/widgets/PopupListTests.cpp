// Popup view and lists: the grid layout, and under the mouse through JUCE's own dispatch on a real
// window: selecting a row, a release after the list scrolled, a release on a row's edge, and the
// plate that dismisses the list without passing the click on.

#include "tests/support/MouseDriver.h"
#include "tests/widgets/RecordingDelegates.h"
#include "tests/widgets/WidgetTestSupport.h"
#include "widgets/HBList.h"

#include <gtest/gtest.h>

using namespace WidgetTest;
using Log = std::vector<std::string>;

namespace
{
    struct RecordingListDelegate : HBList::Delegate
    {
        void listItemSelected (HBList*, HBListItem* item) override  { log.push_back ("selected " + std::to_string (item->index)); }
        void listDismissed (HBList*) override                       { log.push_back ("dismissed"); }

        Log log;
    };

    HBListItemStyle rowStyle()
    {
        TextStyle text;
        text.textColour = 0xffffffff;
        text.backgroundColour = 0xff171a1c;
        text.selectedBackgroundColour = 0xff3b4146;
        text.downBackgroundColour = 0xff3b4146;
        text.cornerRadius = 0.0f;
        return HBListItemStyle (text);
    }

    // A host (the editor's stand-in) with a button away from where the list opens, and a list of
    // `rows` rows 26 pixels high at (20, 40), 80 wide.
    struct Host : juce::Component
    {
        explicit Host (int rows = 6, bool scrollable = false, int listHeight = -1)
        {
            setSize (300, 400);

            buttonBelow.setBounds (150, 250, 40, 40);
            buttonBelow.setDelegate (&buttonLog);
            addAndMakeVisible (buttonBelow);

            list.attachTo (this);
            list.delegate = &listLog;
            list.usesPlate = true;
            list.plate.colour = 0;
            list.bodyColour = 0xff202020;
            list.itemHeight = 26.0f;
            list.scrollable = scrollable;

            for (int i = 0; i < rows; ++i)
                list.addItem ("row " + juce::String (i), rowStyle());

            list.setBounds (20, 40, 80, listHeight > 0 ? listHeight : rows * 26);
        }

        // The centre of row i, in the host's coordinates, with the list shown.
        juce::Point<float> row (int i, float dx = 0.0f) const
        {
            return getLocalPoint (list.items[(size_t) i].get(), juce::Point<float> (40.0f + dx, 13.0f));
        }

        HBButton buttonBelow;
        RecordingButtonDelegates buttonLog;
        HBList list;
        RecordingListDelegate listLog;
    };
}

TEST (PopupList, RowsFillTheGridRowByRow)
{
    // Two columns over 100 pixels, no gaps: 50 wide each, the third item starts row two.
    HBList list;
    list.numColumns = 2;
    list.itemHeight = 20.0f;

    for (int i = 0; i < 3; ++i)
        list.addItem (juce::String (i), rowStyle());

    list.setBounds (0, 0, 100, 40);

    EXPECT_EQ (juce::Rectangle<int> (0, 0, 50, 20), list.items[0]->getBounds());
    EXPECT_EQ (juce::Rectangle<int> (50, 0, 50, 20), list.items[1]->getBounds());
    EXPECT_EQ (juce::Rectangle<int> (0, 20, 50, 20), list.items[2]->getBounds());
}

TEST (PopupList, GapsAndInsetShapeTheGrid)
{
    HBList list;
    list.numColumns = 3;
    list.itemHeight = 20.7f;
    list.columnGap = 5.0f;
    list.rowGap = 3.0f;
    list.frameInset = 4.0f;

    for (int i = 0; i < 4; ++i)
        list.addItem (juce::String (i), rowStyle());

    list.setBounds (0, 0, 118, 60);

    // Content 110 wide at (4, 4); items (110 - 10) / 3 = 33.3 wide and 20 high.
    EXPECT_EQ (juce::Rectangle<int> (4, 4, 110, 52), list.content.getBounds());
    EXPECT_EQ (juce::Rectangle<int> (0, 0, 33, 20), list.items[0]->getBounds());
    EXPECT_EQ (juce::Rectangle<int> (38, 0, 33, 20), list.items[1]->getBounds());
    EXPECT_EQ (juce::Rectangle<int> (76, 0, 33, 20), list.items[2]->getBounds());
    EXPECT_EQ (juce::Rectangle<int> (0, 23, 33, 20), list.items[3]->getBounds());
}

TEST (PopupList, ScrollableContentReachesAnUnfinishedLastRow)
{
    // Five items in two columns: the last row holds one item and still counts for the height.
    HBList list;
    list.numColumns = 2;
    list.itemHeight = 20.0f;
    list.scrollable = true;

    for (int i = 0; i < 5; ++i)
        list.addItem (juce::String (i), rowStyle());

    list.setBounds (0, 0, 109, 30);

    // 109 - (5 + 4) = 100 pixels for the items.
    EXPECT_EQ (juce::Rectangle<int> (0, 0, 100, 60), list.content.getBounds());
    EXPECT_EQ (juce::Rectangle<int> (0, 40, 50, 20), list.items[4]->getBounds());
    EXPECT_EQ (&list.content, list.viewport.getViewedComponent());
}

TEST (PopupList, ClickedRowBecomesTheSelectionAndIsReported)
{
    Host host;
    const DesktopWindow window (host);
    MouseDriver mouse (host);
    host.list.select (1);
    host.list.show();

    mouse.click (host.row (3));
    EXPECT_EQ ((Log { "selected 3" }), host.listLog.log);

    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (i == 3, host.list.items[(size_t) i]->selected) << "row " << i;

    // The selected row again: nothing.
    mouse.click (host.row (3));
    EXPECT_EQ ((Log { "selected 3" }), host.listLog.log);
}

TEST (PopupList, ReleaseOnTheRowsRightEdgeSelectsNothing)
{
    // The row is 80 wide: a release at x = 79 is on it, at x = 80 (its right edge) it is not.
    const struct { float x; bool selects; } cases[] { { 79.0f, true }, { 80.0f, false }, { 85.0f, false } };

    for (const auto& c : cases)
    {
        Host host;
        const DesktopWindow window (host);
        MouseDriver mouse (host);
        host.list.show();

        mouse.waitPastDoubleClickInterval();
        mouse.press (host.row (2));
        mouse.release (host.row (2, c.x - 40.0f));

        EXPECT_EQ (c.selects ? Log { "selected 2" } : Log {}, host.listLog.log) << "release at x " << c.x;
        EXPECT_FALSE (host.list.items[2]->isDown);
    }
}

TEST (PopupList, ReleaseAfterTheListScrolledTwoPixelsSelectsNothing)
{
    // Twenty rows in a list 130 high: it scrolls. Between press and release the list moves by
    // `scroll` pixels; the release lands on the same row.
    const struct { int scroll; bool selects; } cases[] { { 0, true }, { 1, true }, { 2, false }, { 5, false } };

    for (const auto& c : cases)
    {
        Host host (20, true, 130);
        const DesktopWindow window (host);
        MouseDriver mouse (host);
        host.list.show();
        host.list.viewport.setViewPosition (0, 10);

        mouse.waitPastDoubleClickInterval();
        const auto point = host.row (2);
        mouse.press (point);
        host.list.viewport.setViewPosition (0, 10 + c.scroll);
        mouse.release (point);

        EXPECT_EQ (c.selects ? Log { "selected 2" } : Log {}, host.listLog.log) << "scrolled " << c.scroll;
    }
}

TEST (PopupList, ClickOnThePlateDismissesAndGoesNoFurther)
{
    Host host;
    const DesktopWindow window (host);
    MouseDriver mouse (host);
    host.list.show();
    ASSERT_EQ (&host, host.list.getParentComponent());
    ASSERT_EQ (&host, host.list.plate.getParentComponent());

    // The button under the plate, away from the list, hears nothing.
    mouse.click ({ 170.0f, 270.0f });

    EXPECT_EQ (nullptr, host.list.getParentComponent());
    EXPECT_EQ (nullptr, host.list.plate.getParentComponent());
    EXPECT_EQ ((Log { "dismissed" }), host.listLog.log);
    EXPECT_TRUE (host.buttonLog.log.empty());
    EXPECT_FALSE (host.buttonBelow.isDown);

    // With the list gone the same click reaches the button.
    mouse.click ({ 170.0f, 270.0f });
    EXPECT_EQ ((Log { "clicked" }), host.buttonLog.log);
}

TEST (PopupList, ShownOnTopOfTheHostWithThePlateCoveringIt)
{
    Host host;
    host.list.show();

    const auto& children = host.getChildren();
    ASSERT_EQ (3, children.size());
    EXPECT_EQ (&host.list.plate, children[1]);
    EXPECT_EQ (&host.list, children[2]);
    EXPECT_EQ (host.getLocalBounds(), host.list.plate.getBounds());

    // Dismissed even when not shown: the delegate still hears of it.
    host.list.dismiss();
    host.list.dismiss();
    EXPECT_EQ ((Log { "dismissed", "dismissed" }), host.listLog.log);
    EXPECT_EQ (1, host.getNumChildComponents());
}

TEST (PopupList, ButtonClickShowsTheList)
{
    Host host;
    const DesktopWindow window (host);
    MouseDriver mouse (host);
    host.buttonBelow.setDelegate (&host.list);

    mouse.click ({ 170.0f, 270.0f });
    EXPECT_EQ (&host, host.list.getParentComponent());
}

TEST (PopupList, RowsPaintTheirState)
{
    Host host;
    host.list.select (1);
    host.list.show();
    host.list.items[2]->isDown = true;

    const auto image = snapshot (host);
    const auto at = [&] (int row) { return image.getPixelAt (22, 40 + row * 26 + 2); };

    EXPECT_TRUE (closeTo (juce::Colour (0xff171a1c), at (0)));
    EXPECT_TRUE (closeTo (juce::Colour (0xff3b4146), at (1)));
    EXPECT_TRUE (closeTo (juce::Colour (0xff3b4146), at (2)));
    EXPECT_TRUE (closeTo (juce::Colour (0xff171a1c), at (3)));

    // Each row's text is drawn centred in white.
    const auto textArea = juce::Rectangle<int> (20, 40 + 3 * 26, 80, 26);
    EXPECT_GT (countDifferent (image, textArea, juce::Colour (0xff171a1c), 40), 20);
}

TEST (PopupList, ScrollBarIsDrawnSlimWithItsOwnColours)
{
    HBScrollableListView::LAF laf;
    laf.thumbColour = 0xffff0000;
    laf.trackColour = 0xff0000ff;
    laf.trackWidthFactor = 0.4f;
    laf.cornerRadius = 0.0f;

    juce::Image image (juce::Image::ARGB, 10, 100, true);
    juce::Graphics g (image);
    juce::ScrollBar bar (true);
    laf.drawScrollbar (g, bar, 0, 0, 10, 100, true, 40, 22, false, false);

    // Track 4 wide in the middle, thumb 10 wide from 40 to 60.
    EXPECT_TRUE (closeTo (juce::Colour (0xff0000ff), image.getPixelAt (5, 10)));
    EXPECT_EQ (0, image.getPixelAt (1, 10).getAlpha());
    EXPECT_TRUE (closeTo (juce::Colour (0xffff0000), image.getPixelAt (1, 50)));
    EXPECT_TRUE (closeTo (juce::Colour (0xff0000ff), image.getPixelAt (5, 70)));
}
