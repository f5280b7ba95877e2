// The preset browser's widgets and the view's geometry: where everything lies, what reaches the
// view through the mouse and the keyboard, and what is drawn (real pixels rendered by JUCE).

#include "tests/browser/BrowserTestSupport.h"

#include <gtest/gtest.h>

using namespace BrowserTest;

namespace
{
    // Records what the view asks of the controller.
    struct RecordingViewDelegate : public PresetManagerView::Delegate
    {
        // Each load request is logged as "load c/p" in arrival order, and the answer is
        // loadSucceeds, so a load can be made to fail.
        bool loadPreset (int c, int p) override              { calls.push_back ("load " + std::to_string (c) + "/" + std::to_string (p)); return loadSucceeds; }
        // Logs "data" and hands out a fresh block whose Rolloff is 0.75; the caller owns it.
        std::unique_ptr<juce::MemoryBlock> getPresetData() override { calls.push_back ("data"); return std::make_unique<juce::MemoryBlock> (parameterSet (0.75f)); }
        void importPreset() override                         { calls.push_back ("import"); }
        void exportPreset() override                         { calls.push_back ("export"); }
        // Delete requests are logged with category and preset index in the same form as loads.
        void deletePreset (int c, int p) override            { calls.push_back ("delete " + std::to_string (c) + "/" + std::to_string (p)); }

        std::vector<std::string> calls;
        bool loadSucceeds = true;
    };

    // Logs list events as "selected listId/index" or "delete listId/index". The index is the row's
    // own index field, not its position: a row built with index 101 reports 101.
    struct RecordingListDelegate : public PMList::Delegate
    {
        void itemSelected (int listId, int index) override       { calls.push_back ("selected " + std::to_string (listId) + "/" + std::to_string (index)); }
        void itemDeleteClicked (int listId, int index) override  { calls.push_back ("delete " + std::to_string (listId) + "/" + std::to_string (index)); }

        std::vector<std::string> calls;
    };

    // presetExists answers from `existing` with StringArray::contains, which is case-sensitive by
    // default. So with "Night" listed, "night" counts as a new name.
    struct RecordingSaveDelegate : public PMSaveAs::Delegate
    {
        bool presetExists (int, juce::String name) override  { return existing.contains (name); }
        void closeSavePanel() override                        { calls.push_back ("close"); }
        // Logs category, name and whether data came along, then answers saveSucceeds so a save can
        // be made to fail.
        bool savePresetAs (int c, juce::String name, juce::MemoryBlock* data) override
        {
            calls.push_back ("save " + std::to_string (c) + " " + name.toStdString() + (data != nullptr ? " with data" : " without data"));
            return saveSucceeds;
        }

        juce::StringArray existing;
        bool saveSucceeds = true;
        std::vector<std::string> calls;
    };

    struct RecordingButtonDelegate : public PMSimpleButton::Delegate
    {
        // Counts clicks only; which button was clicked is not kept.
        void simpleButtonClicked (PMSimpleButton*) override  { ++clicks; }
        int clicks = 0;
    };

    // A library on private folders, with `factoryCategories` factory categories of
    // `presetsPerCategory` presets each.
    struct LibraryOnDisk
    {
        // Factory folders are named "0N_Category N" and hold "0N_Preset N.tovipreset" files whose
        // Rolloff is 0.1 × p. With the defaults, category 1 holds presets with Rolloff 0.0, 0.1
        // and 0.2.
        explicit LibraryOnDisk (int factoryCategories = 2, int presetsPerCategory = 3)
        {
            // The Tovi folder is created even when factoryCategories is 0, so a library with no
            // factory presets still has its machine folder.
            machine.getChildFile ("Hollbrink/Tovi").createDirectory();

            for (int c = 0; c < factoryCategories; ++c)
                for (int p = 0; p < presetsPerCategory; ++p)
                    writeFile (machine.getChildFile ("Hollbrink/Tovi/Factory Presets/0" + juce::String (c + 1) + "_Category " + juce::String (c + 1)
                                                     + "/0" + juce::String (p + 1) + "_Preset " + juce::String (p + 1) + ".tovipreset"),
                               presetFile (0.1f * (float) p));

            // The library member was built before this body ran, when the folders were still
            // empty, so it must rescan to see the files.
            library.rescan();
        }

        // Declared first so it is initialised before `user` and `machine`, which are built from
        // it.
        TempFolder temp;
        juce::File user { temp / "user" };
        juce::File machine { temp / "machine" };
        // Built from the two folders above, so it must stay declared after them.
        PresetLibrary library { user, machine };
    };

    juce::Colour pixel (const juce::Image& image, int x, int y)
    {
        return image.getPixelAt (x, y);
    }

    // Each of the four channels may differ by up to `tolerance`, which absorbs anti-aliasing and
    // rounding. With the default of 3, 0xff2d2b2b matches 0xff2b2b2b but 0xff2f2b2b does not.
    bool isColour (juce::Colour actual, juce::uint32 expected, int tolerance = 3)
    {
        const juce::Colour e (expected);
        return std::abs (actual.getAlpha() - e.getAlpha()) <= tolerance
            && std::abs (actual.getRed() - e.getRed()) <= tolerance
            && std::abs (actual.getGreen() - e.getGreen()) <= tolerance
            && std::abs (actual.getBlue() - e.getBlue()) <= tolerance;
    }

    // Used as the failure message, so a mismatch shows the actual colour, alpha included.
    std::string describe (juce::Colour c)
    {
        return c.toDisplayString (true).toStdString();
    }

    // Whether any pixel in `area` is light (all channels above 0x80 and mostly opaque).
    bool hasLightPixel (const juce::Image& image, juce::Rectangle<int> area)
    {
        // Scans row by row and stops at the first light pixel; an empty area yields false.
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (const auto c = image.getPixelAt (x, y); c.getAlpha() > 0xc0 && c.getRed() > 0x80 && c.getGreen() > 0x80 && c.getBlue() > 0x80)
                    return true;

        return false;
    }

    // Builds a row as a list expects one: the index it reports on selection, its selected flag,
    // and the list as its delegate, so the row's clicks pass through the list. The row goes into
    // list.items and is shown; its bounds are left for the list to lay out.
    PMList::Item* addRow (PMList& list, const juce::String& name, int index, bool selected = false)
    {
        auto* row = list.items.add (new PMList::Item());
        row->name = name;
        row->index = index;
        row->selected = selected;
        row->delegate = &list;
        list.addAndMakeVisible (row);
        return row;
    }
}

//==============================================================================
TEST (BrowserLayout, ScrollersCaptionsAndListBacksLieWhereTheLayoutPutsThem)
{
    LibraryOnDisk disk;
    RecordingViewDelegate delegate;
    juce::Component parent;
    parent.setSize (600, 335);
    PresetManagerView view (disk.library, &parent, &delegate, RevealButtonStyle());
    view.setSize (322, 325);

    // The scrollers sit side by side from y 71 to 305 (71 + 234), which leaves 20 points below
    // them in the 325-point view.
    EXPECT_EQ (view.categoryScroller.getBounds(), juce::Rectangle<int> (19, 71, 124, 234));
    EXPECT_EQ (view.presetScroller.getBounds(), juce::Rectangle<int> (152, 71, 148, 234));
    EXPECT_EQ (view.buttonPanel.getBounds(), juce::Rectangle<int> (23, 20, 277, 24));
    EXPECT_EQ (view.savePanel.getBounds(), juce::Rectangle<int> (13, 13, 296, 299));
    EXPECT_EQ (view.dialogue.getBounds(), juce::Rectangle<int> (13, 13, 296, 299));

    // Header buttons: Save, Save as..., Load..., Export...
    EXPECT_EQ (view.buttonPanel.saveButton.getBounds(), juce::Rectangle<int> (0, 0, 53, 24));
    // The header buttons are spaced 8 points apart: 0 + 53 + 8 = 61, 61 + 72 + 8 = 141 and 141 +
    // 60 + 8 = 209. The last one ends at 209 + 68 = 277, the panel's width.
    EXPECT_EQ (view.buttonPanel.saveAsButton.getBounds(), juce::Rectangle<int> (61, 0, 72, 24));
    EXPECT_EQ (view.buttonPanel.loadButton.getBounds(), juce::Rectangle<int> (141, 0, 60, 24));
    EXPECT_EQ (view.buttonPanel.exportButton.getBounds(), juce::Rectangle<int> (209, 0, 68, 24));

    // Rendered at scale 1, so image pixels match view coordinates for the probes below.
    const auto image = view.createComponentSnapshot (view.getLocalBounds(), true, 1.0f);

    // The captions: light lettering inside their boxes, nothing light just above them.
    EXPECT_TRUE (hasLightPixel (image, { 19, 60, 41, 7 }));
    EXPECT_TRUE (hasLightPixel (image, { 152, 60, 30, 7 }));
    // A band just above both captions (y 53 to 58) holds nothing light.
    EXPECT_FALSE (hasLightPixel (image, { 19, 53, 170, 6 }));
    // The gap between the two captions (x 62 to 149) holds nothing light either.
    EXPECT_FALSE (hasLightPixel (image, { 62, 60, 88, 7 }));

    // The list backs are 2 points wider than their scrollers; the header strip is darker.
    EXPECT_TRUE (isColour (pixel (image, 144, 200), 0xff2b2b2b)) << describe (pixel (image, 144, 200));
    // The category scroller ends at x 143 and the preset scroller at x 300. So x 144 and x 301
    // fall inside the backs' extra width.
    EXPECT_TRUE (isColour (pixel (image, 301, 200), 0xff2b2b2b)) << describe (pixel (image, 301, 200));
    // x 148 lies in the gap between the two backs, where the darker view body shows.
    EXPECT_TRUE (isColour (pixel (image, 148, 200), 0xff202020)) << describe (pixel (image, 148, 200));
    // y 15 lies above the button panel, which starts at y 20, in the header strip.
    EXPECT_TRUE (isColour (pixel (image, 160, 15), 0xff141414)) << describe (pixel (image, 160, 15));
    // y 56 lies below the header, in the view body.
    EXPECT_TRUE (isColour (pixel (image, 160, 56), 0xff202020)) << describe (pixel (image, 160, 56));
}

TEST (BrowserLayout, ListsAreFivePointsShorterThanTheViewUntilTheyScroll)
{
    struct Case { int rows; int listHeight; };

    // Nine rows of 24 points (216) fit inside 229 = 234 − 5, so 0, 5 and 9 rows all give 229. From
    // ten rows on, the height is rows × 24: 10 rows give 240 and 30 rows give 720.
    for (const auto& c : { Case { 0, 229 }, Case { 5, 229 }, Case { 9, 229 }, Case { 10, 240 }, Case { 30, 720 } })
    {
        PMList list;
        PMScrollableList scroller;

        for (int i = 0; i < c.rows; ++i)
            addRow (list, "Row " + juce::String (i), i);

        scroller.setList (&list);
        // Bounds are set after setList, so the list is laid out when the scroller is sized.
        scroller.setBounds (152, 71, 148, 234);

        // The list is 140 wide, 8 less than the scroller, whether or not the scroll bar shows.
        EXPECT_EQ (list.getBounds(), juce::Rectangle<int> (0, 0, 140, c.listHeight)) << c.rows << " rows";

        for (int i = 0; i < c.rows; ++i)
            EXPECT_EQ (list.items[i]->getBounds(), juce::Rectangle<int> (0, 24 * i, 140, 24));

        // The bar shows only when the rows (rows × 24) exceed 229, which first happens at ten
        // rows.
        EXPECT_EQ (scroller.getVerticalScrollBar().isVisible(), c.rows > 9) << c.rows << " rows";
        EXPECT_FALSE (scroller.getHorizontalScrollBar().isVisible());
    }
}

TEST (BrowserLayout, TheViewBelongsToItsFrameOnlyInsideTheShadowBand)
{
    LibraryOnDisk disk;
    RecordingViewDelegate delegate;
    PresetManagerView view (disk.library, nullptr, &delegate, RevealButtonStyle());
    view.setSize (322, 325);

    struct Case { int x, y; bool inside; };

    // In a 322 × 325 view the band is 11 points deep on every side. So x must lie in 11 to 310 and
    // y in 11 to 313: (10, 100), (311, 100) and (100, 314) fall just outside.
    for (const auto& c : { Case { 5, 5, false }, Case { 10, 100, false }, Case { 11, 11, true }, Case { 100, 10, false },
                           Case { 310, 313, true }, Case { 311, 100, false }, Case { 100, 314, false }, Case { 160, 160, true } })
        EXPECT_EQ (view.hitTest (c.x, c.y), c.inside) << c.x << ", " << c.y;

    // A view too small for its band keeps one point.
    view.setSize (5, 5);
    EXPECT_FALSE (view.hitTest (3, 3));
}

TEST (BrowserLayout, TheDeleteDialogueBoxAndItsButtons)
{
    PMModalDialogue dialogue;
    // Sized as the view's save panel and dialogue are, at 296 × 299.
    dialogue.setSize (296, 299);

    // The buttons share y 175. Cancel spans 157 to 205 and confirm 215 to 263, so confirm sits 10
    // points to its right.
    EXPECT_EQ (dialogue.confirmButton.getBounds(), juce::Rectangle<int> (215, 175, 48, 24));
    EXPECT_EQ (dialogue.cancelButton.getBounds(), juce::Rectangle<int> (157, 175, 48, 24));
    EXPECT_EQ (dialogue.titleLabel.getBounds(), juce::Rectangle<int> (28, 99, 240, 20));
    EXPECT_EQ (dialogue.messageLabel.getBounds(), juce::Rectangle<int> (28, 134, 240, 15));

    // The box is (23, 89.5, 250, 120) over a dimmed cover.
    const auto image = dialogue.createComponentSnapshot (dialogue.getLocalBounds(), false, 1.0f);
    EXPECT_TRUE (isColour (pixel (image, 100, 100), 0xff333333)) << describe (pixel (image, 100, 100));
    // The probes straddle the box edges. x 22 and 274 lie just outside 23 and 273, and y 88 lies
    // above 89.5. y 208 lies inside the bottom at 209.5, and y 210 lies below it.
    EXPECT_TRUE (isColour (pixel (image, 22, 150), 0xaa000000)) << describe (pixel (image, 22, 150));
    EXPECT_TRUE (isColour (pixel (image, 274, 150), 0xaa000000)) << describe (pixel (image, 274, 150));
    EXPECT_TRUE (isColour (pixel (image, 24, 150), 0xff333333)) << describe (pixel (image, 24, 150));
    EXPECT_TRUE (isColour (pixel (image, 150, 88), 0xaa000000)) << describe (pixel (image, 150, 88));
    EXPECT_TRUE (isColour (pixel (image, 150, 208), 0xff333333)) << describe (pixel (image, 150, 208));
    EXPECT_TRUE (isColour (pixel (image, 150, 210), 0xaa000000)) << describe (pixel (image, 150, 210));
}

TEST (BrowserLayout, TheSavePanelBoxFieldAndButtons)
{
    RecordingSaveDelegate delegate;
    PMSaveAs panel;
    panel.delegate = &delegate;
    panel.setSize (296, 299);

    // The save button's right edge, 192 + 56 = 248, lines up with the field's right edge, 48 +
    // 200.
    EXPECT_EQ (panel.textInput.getBounds(), juce::Rectangle<int> (48, 140, 200, 24));
    EXPECT_EQ (panel.saveButton.getBounds(), juce::Rectangle<int> (192, 168, 56, 24));
    // Save and overwrite share one rectangle; the panel shows only one of them for a given name,
    // as the name test below checks.
    EXPECT_EQ (panel.overwriteButton.getBounds(), juce::Rectangle<int> (192, 168, 56, 24));
    // Cancel ends at 136 + 48 = 184, 8 points left of save.
    EXPECT_EQ (panel.cancelButton.getBounds(), juce::Rectangle<int> (136, 168, 48, 24));

    // Box (41, 121.5, 214, 78), light field (48, 139.9, 200, 24) behind the (transparent) input.
    panel.textInput.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
    const auto image = panel.createComponentSnapshot (panel.getLocalBounds(), false, 1.0f);
    // x 44 lies inside the box, which starts at 41, while x 40 is on the cover. y 196 lies below
    // the field but still inside the box, which ends at 199.5.
    EXPECT_TRUE (isColour (pixel (image, 44, 130), 0xff333333)) << describe (pixel (image, 44, 130));
    EXPECT_TRUE (isColour (pixel (image, 40, 130), 0xaa000000)) << describe (pixel (image, 40, 130));
    EXPECT_TRUE (isColour (pixel (image, 100, 150), 0xffeeeeee)) << describe (pixel (image, 100, 150));
    EXPECT_TRUE (isColour (pixel (image, 100, 196), 0xff333333)) << describe (pixel (image, 100, 196));
}

TEST (BrowserLayout, AnEmptyListSaysSo)
{
    // Renders a bare list with `rows` unnamed rows at the size a non-scrolling list gets (140 ×
    // 229).
    const auto render = [] (int rows)
    {
        PMList list;
        list.font = juce::Font (13.0f);

        for (int i = 0; i < rows; ++i)
            addRow (list, {}, i);

        list.setSize (140, 229);
        return list.createComponentSnapshot (list.getLocalBounds(), true, 1.0f);
    };

    // Counts mostly opaque pixels with little red, which is how dark lettering is told apart.
    const auto countText = [] (const juce::Image& image)
    {
        int count = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (const auto c = image.getPixelAt (x, y); c.getAlpha() > 0x80 && c.getRed() < 0x30)
                    ++count;
        return count;
    };

    const auto empty = render (0);
    // More than 20 dark pixels: something is drawn for a list with no rows.
    EXPECT_GT (countText (empty), 20);
    // Dark text, centred.
    EXPECT_FALSE (hasLightPixel (empty, empty.getBounds()));
    // The top 100 points hold none of it, so the text sits lower down.
    EXPECT_EQ (countText (empty.getClippedImage ({ 0, 0, 140, 100 })), 0);
    // A single row, even an unnamed one, removes the empty-list text.
    EXPECT_EQ (countText (render (1)), 0);
}

TEST (BrowserLayout, TheDeleteButtonOfARowIsTwentyByTwentyFourWithItsIconDrawnAtEighteen)
{
    LibraryOnDisk disk (0, 0);
    // writePreset is static, so it works without a BrowserWorld; the path mirrors
    // BrowserWorld::user under this library's user folder.
    BrowserWorld::writePreset (disk.user.getChildFile ("Hollbrink/Tovi/User Presets/Mine.tovipreset"), 0.5f);
    // The library was built before the file existed, so it must rescan.
    disk.library.rescan();
    disk.library.selectByName ("User Presets", "Mine");

    RecordingViewDelegate delegate;
    PresetManagerView view (disk.library, nullptr, &delegate, RevealButtonStyle());
    view.setSize (322, 325);
    // With no factory categories, category 0 is expected to list the single user preset.
    view.showCategory (0);

    ASSERT_EQ (view.presetList.items.size(), 1);
    auto& row = *view.presetList.items[0];
    ASSERT_TRUE (row.deletable);
    // The button sits flush with the row's right edge: 120 + 20 = 140.
    EXPECT_EQ (row.deleteButton.getBounds(), juce::Rectangle<int> (120, 0, 20, 24));
    EXPECT_EQ (row.deleteButton.getParentComponent(), &row);

    // The icon's strokes stay inside the centred 18 x 18 square (1, 3, 18, 18).
    row.selected = false;
    // At scale 2 the 20 × 24 button renders as 40 × 48. The centred square ((20 − 18) / 2 = 1, (24
    // − 18) / 2 = 3, 18 × 18) then becomes (2, 6, 36, 36).
    const auto image = row.deleteButton.createComponentSnapshot (row.deleteButton.getLocalBounds(), false, 2.0f);
    int inside = 0, outside = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0x20)
                (juce::Rectangle<int> (2, 6, 36, 36).contains (x, y) ? inside : outside) += 1;

    EXPECT_GT (inside, 50);
    EXPECT_EQ (outside, 0);
}

//==============================================================================
TEST (BrowserWidgets, AButtonReportsOnlyAPressAndReleaseInsideWhileEnabled)
{
    juce::Component top;
    top.setSize (200, 100);
    PMSimpleButton button;
    RecordingButtonDelegate delegate;
    button.delegate = &delegate;
    button.text = "Go";
    button.setBounds (50, 30, 60, 24);
    top.addAndMakeVisible (button);

    // A real window lets the mouse driver go through JUCE's own event dispatch.
    const DesktopWindow window (top);
    MouseDriver mouse (top);

    // (80, 40) lies inside the button, which spans 50 to 110 by 30 to 54; (150, 80) lies outside
    // it.
    mouse.click ({ 80, 40 });
    EXPECT_EQ (delegate.clicks, 1);

    // Pressed inside, released outside: nothing.
    mouse.press ({ 80, 40 });
    EXPECT_TRUE (button.isDown);
    mouse.drag ({ 150, 80 });
    mouse.release ({ 150, 80 });
    EXPECT_EQ (delegate.clicks, 1);
    EXPECT_FALSE (button.isDown);

    // Disabled: a press does not take.
    button.enabled = false;
    mouse.press ({ 80, 40 });
    EXPECT_FALSE (button.isDown);
    mouse.release ({ 80, 40 });
    EXPECT_EQ (delegate.clicks, 1);

    // Disabled while pressed: the release reports nothing; the press stays until an enabled release.
    button.enabled = true;
    mouse.press ({ 80, 40 });
    button.enabled = false;
    mouse.release ({ 80, 40 });
    EXPECT_EQ (delegate.clicks, 1);
    EXPECT_TRUE (button.isDown);
}

TEST (BrowserWidgets, ARowReportsAClickUnlessItIsSelectedOrItsListMovedByMoreThanOnePoint)
{
    juce::Component top;
    top.setSize (300, 300);
    PMScrollableList scroller;
    PMList list;
    RecordingListDelegate delegate;
    // List 1 holds rows with indices 100 + i, and row 3 starts out selected.
    list.listId = 1;
    list.delegate = &delegate;

    for (int i = 0; i < 20; ++i)
        addRow (list, "Row " + juce::String (i), 100 + i, i == 3);

    scroller.setList (&list);
    scroller.setBounds (10, 10, 148, 234);
    top.addAndMakeVisible (scroller);

    const DesktopWindow window (top);
    MouseDriver mouse (top);
    // Reads the row's current position each time, so the result follows any scrolling.
    const auto rowCentre = [&] (int i) { return top.getLocalPoint (list.items[i], list.items[i]->getLocalBounds().getCentre()).toFloat(); };

    // An unselected row: reported, and it becomes the selected one.
    mouse.click (rowCentre (1));
    // 101 is row 1's index field, not its position.
    EXPECT_EQ (delegate.calls, (std::vector<std::string> { "selected 1/101" }));
    EXPECT_TRUE (list.items[1]->selected);
    // Selection moves: the previously selected row is cleared.
    EXPECT_FALSE (list.items[3]->selected);

    // The selected row: nothing.
    mouse.click (rowCentre (1));
    EXPECT_EQ (delegate.calls.size(), 1u);

    // The list scrolled between press and release.
    for (const auto& [moved, reported] : { std::pair { 2, false }, std::pair { 1, true } })
    {
        SCOPED_TRACE (moved);
        delegate.calls.clear();
        // Resets the scroll so row 5's centre is taken at the same place on each pass.
        scroller.setViewPosition (0, 0);
        const auto at = rowCentre (5);
        mouse.press (at);
        scroller.setViewPosition (0, moved);
        mouse.release (at);
        EXPECT_EQ (delegate.calls.size(), reported ? 1u : 0u);
        // Row 5 is deselected after each pass, so the next press on it is not ignored as a press
        // on the selected row.
        list.items[5]->selected = false;
    }
}

TEST (BrowserWidgets, TheSavePanelOffersSaveOrOverwriteByTheTypedName)
{
    juce::Component top;
    top.setSize (296, 299);
    RecordingSaveDelegate delegate;
    delegate.existing = { "Night" };
    PMSaveAs panel;
    panel.delegate = &delegate;
    panel.setBounds (top.getLocalBounds());
    top.addAndMakeVisible (panel);

    struct Case { const char* name; bool saveVisible, saveEnabled, overwriteVisible; };

    // One-letter names keep save shown but disabled, while two letters enable it. Only the exact
    // existing name switches to overwrite. Names with a slash, "..", or a tab stay refused.
    const Case cases[] = {
        { "", true, false, false },
        { "a", true, false, false },
        { "ab", true, true, false },
        { "Night", false, false, true },
        { "night", true, true, false },
        { "a/b", true, false, false },        // not a file name: refused by the library
        { "..", true, false, false },
        { "A\tB", true, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        panel.textInput.setText (juce::String::fromUTF8 (c.name), false);
        // setText is told not to send a change message, so the buttons are updated by hand.
        panel.updateButtons();
        EXPECT_EQ (panel.saveButton.isVisible(), c.saveVisible);
        EXPECT_EQ (panel.saveButton.enabled, c.saveEnabled);
        EXPECT_EQ (panel.overwriteButton.isVisible(), c.overwriteVisible);
    }
}

TEST (BrowserWidgets, TheSavePanelTakesTheKeyboardReturnSavesEscapeCancels)
{
    juce::Component top;
    top.setSize (296, 299);
    RecordingSaveDelegate delegate;
    delegate.existing = { "Night" };
    PMSaveAs panel;
    panel.delegate = &delegate;
    panel.setBounds (top.getLocalBounds());
    top.addAndMakeVisible (panel);

    const DesktopWindow window (top);
    KeyboardDriver keys (top);

    // Keys from the driver reach the panel only through the focused text input.
    panel.textInput.grabKeyboardFocus();
    ASSERT_TRUE (panel.textInput.hasKeyboardFocus (false));

    // Return with a name that exists: nothing (Return never overwrites).
    panel.presetData = std::make_unique<juce::MemoryBlock> (parameterSet (0.5f));
    keys.type ("Night");
    EXPECT_EQ (panel.textInput.getText(), "Night");
    // The buttons follow the typing through the message loop, so the test waits with messages
    // running.
    EXPECT_TRUE (waitUntil ([&] { return panel.overwriteButton.isVisible(); }, 5000, WhileWaiting::runMessages));
    keys.press (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_TRUE (delegate.calls.empty());
    EXPECT_NE (panel.presetData, nullptr);

    // A new name: Return saves, with the data. When nothing was saved the panel keeps the data
    // for another try; once saved it lets go of it.
    keys.type (" Two");
    EXPECT_TRUE (waitUntil ([&] { return panel.saveButton.isVisible() && panel.saveButton.enabled; }, 5000, WhileWaiting::runMessages));
    delegate.saveSucceeds = false;
    keys.press (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (delegate.calls, (std::vector<std::string> { "save 0 Night Two with data" }));
    EXPECT_NE (panel.presetData, nullptr);

    delegate.saveSucceeds = true;
    keys.press (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (delegate.calls, (std::vector<std::string> { "save 0 Night Two with data", "save 0 Night Two with data" }));
    // After a successful save the panel holds no data.
    EXPECT_EQ (panel.presetData, nullptr);

    // Escape: the data is freed first, then the owner is told.
    delegate.calls.clear();
    // Fresh data, so the test can see that Escape frees it.
    panel.presetData = std::make_unique<juce::MemoryBlock> (parameterSet (0.5f));
    keys.press (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_EQ (delegate.calls, (std::vector<std::string> { "close" }));
    EXPECT_EQ (panel.presetData, nullptr);
}

TEST (BrowserWidgets, TheScrollBarColoursStayWithTheBrowser)
{
    // The default look-and-feel is shared by every component; its scroll-bar colours are recorded
    // before the scroller exists.
    auto& shared = juce::LookAndFeel::getDefaultLookAndFeel();
    const auto before = std::vector<juce::Colour> { shared.findColour (juce::ScrollBar::backgroundColourId),
                                                    shared.findColour (juce::ScrollBar::trackColourId),
                                                    shared.findColour (juce::ScrollBar::thumbColourId) };

    PMList list;
    for (int i = 0; i < 30; ++i)
        addRow (list, "Row " + juce::String (i), i);

    PMScrollableList scroller;
    scroller.setList (&list);
    scroller.setBounds (0, 0, 148, 234);

    // Building a scroller leaves the shared colours unchanged; the browser's colours live in the
    // scroller's own lookAndFeel member.
    EXPECT_EQ ((std::vector<juce::Colour> { shared.findColour (juce::ScrollBar::backgroundColourId),
                                            shared.findColour (juce::ScrollBar::trackColourId),
                                            shared.findColour (juce::ScrollBar::thumbColourId) }), before);
    EXPECT_EQ (scroller.lookAndFeel.findColour (juce::ScrollBar::thumbColourId), juce::Colour (0xffcccccc));
    // The vertical bar draws with the scroller's own look-and-feel.
    EXPECT_EQ (&scroller.getVerticalScrollBar().getLookAndFeel(), &scroller.lookAndFeel);

    // The bar: a 4-point track at the right edge with the light thumb at its top.
    const auto image = scroller.createComponentSnapshot (scroller.getLocalBounds(), true, 1.0f);
    // x 146 lies in the 4-point track at the right edge of the 148-point scroller. At y 10 it hits
    // the thumb, drawn at the top since the view is unscrolled. At y 200 it hits the bare track
    // colour.
    EXPECT_TRUE (isColour (pixel (image, 146, 10), 0xffcccccc)) << describe (pixel (image, 146, 10));
    EXPECT_TRUE (isColour (pixel (image, 146, 200), 0xff4e4e4e)) << describe (pixel (image, 146, 200));
}
