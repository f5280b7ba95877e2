/*
 * Builds and drives the preset browser: a category list and a preset list in scrollers, a header
 * of save, load and export buttons, a preset bar with optional step arrows, a delete confirmation,
 * a notice and a save panel. Every index it shows refers to the library's categories.
 * shownCategory names the category whose presets fill the preset list, and library->current
 * decides which row is marked and what the bar shows. Loading, deleting, importing and exporting
 * go to the delegate, while saving calls the library directly. openBrowser and closeBrowser add
 * the browser to its parent and remove it, with a backdrop behind it.
 */
#include "presets/browser/PresetManagerView.h"

#include "presets/browser/BrowserMessages.h"

#include <algorithm>

//==============================================================================
void PresetManagerView::Background::paint (juce::Graphics& g)
{
    // A translucent black that dims the editor behind the browser; a click on it closes the
    // browser through backgroundClicked.
    g.fillAll (juce::Colour (0x99000000));
}

void PresetManagerView::Background::mouseDown (const juce::MouseEvent&)
{
    delegate->backgroundClicked();
}

//==============================================================================
PresetManagerView::PresetManagerView (PresetLibrary& libraryToUse, juce::Component* browserParent,
                                      Delegate* delegateToUse, const RevealButtonStyle& style)
    : delegate (delegateToUse),
      library (&libraryToUse),
      parent (browserParent),
      rows (libraryToUse, look)
{
    setWantsKeyboardFocus (false);

    // The delete confirmation.
    dialogue.tag = 0;
    dialogue.host = this;
    dialogue.delegate = this;
    look.apply (dialogue);

    // The notice of a failed save or deletion.
    notice.host = this;
    look.apply (notice);

    // The save panel.
    savePanel.delegate = this;
    look.apply (savePanel);

    // The header buttons.
    buttonPanel.delegate = this;
    look.apply (buttonPanel);

    for (auto* button : { &buttonPanel.saveAsButton, &buttonPanel.saveButton, &buttonPanel.loadButton, &buttonPanel.exportButton })
        buttonPanel.addAndMakeVisible (*button);

    // The preset bar.
    presetBar.delegate = this;
    BrowserLook::apply (presetBar, style);
    presetBar.entry.name = "Unknown";
    presetBar.entry.valid = false;

    // Without arrows the step buttons exist but are never shown; showCurrentPreset still keeps
    // their enabled state.
    if (style.showArrows)
    {
        presetBar.addAndMakeVisible (presetBar.previousArrow);
        presetBar.addAndMakeVisible (presetBar.nextArrow);
    }

    backdrop.delegate = this;

    // The lists.
    categoryList.listId = categoryListId;
    presetList.listId = presetListId;

    for (auto* list : { &categoryList, &presetList })
    {
        list->delegate = this;
        look.apply (*list);
    }

    // -1 stands for no category shown, and it stays so when the library has no valid current
    // preset.
    shownCategory = -1;
    rebuildCategoryList();
    categoryScroller.setList (&categoryList);
    presetScroller.setList (&presetList);
    addAndMakeVisible (categoryScroller);
    addAndMakeVisible (presetScroller);

    categoryCaption = look.categoryCaption;
    presetCaption = look.presetCaption;
    frameImages = look.frameImages;

    if (library->current.valid)
        shownCategory = library->current.categoryIndex;

    // Fills the preset list and the bar from the library's current preset.
    showCategory (shownCategory);
    showCurrentPreset (library->current);
    addAndMakeVisible (buttonPanel);
}

//==============================================================================
void PresetManagerView::rebuildCategoryList()
{
    rows.fillCategories (categoryList);
}

void PresetManagerView::setSelectedCategoryRow (int categoryIndex)
{
    BrowserRows::markSelected (categoryList, [categoryIndex] (const PMList::Item& row) { return row.index == categoryIndex; });
}

void PresetManagerView::refreshPresetSelection()
{
    const auto& current = library->current;
    const auto category = shownCategory;

    BrowserRows::markSelected (presetList, [&current, category] (const PMList::Item& row)
    {
        // A preset row is marked only when the current preset is valid and lies in the shown
        // category, so showing another category leaves no preset row marked.
        return current.valid && current.categoryIndex == category && current.presetIndex == row.index;
    });
}

void PresetManagerView::showCategory (int categoryIndex)
{
    // Showing the same category again refills its presets but keeps both scroll positions; only a
    // switch to another category sends both lists to the top.
    const auto changed = categoryIndex != shownCategory;

    if (changed)
    {
        setSelectedCategoryRow (categoryIndex);
        shownCategory = categoryIndex;
        categoryScroller.layOutList();
        categoryScroller.setViewPosition (0, 0);
    }

    // Refilled on every call, so a rescanned category shows its new presets.
    rows.fillPresets (presetList, categoryIndex);
    showCurrentPreset (library->current);
    presetScroller.layOutList();

    if (changed)
        presetScroller.setViewPosition (0, 0);
}

void PresetManagerView::refreshAfterRescan (int categoryIndex)
{
    // Unlike showCategory, this rebuilds the category rows too and always sends both lists to the
    // top, since indices from before the rescan may now name other categories.
    rebuildCategoryList();
    categoryScroller.setList (&categoryList);
    presetScroller.setList (&presetList);

    shownCategory = categoryIndex;
    setSelectedCategoryRow (categoryIndex);
    rows.fillPresets (presetList, categoryIndex);

    for (auto* scroller : { &categoryScroller, &presetScroller })
    {
        scroller->layOutList();
        scroller->setViewPosition (0, 0);
    }

    showCurrentPreset (library->current);

    // The user root is always the last category; a rescan may have moved it, also while the save
    // panel is open.
    savePanel.targetCategory = library->categories.size() - 1;
    savePanel.updateButtons();
}

void PresetManagerView::showCurrentPreset (const PresetEntry& entry)
{
    presetBar.entry = entry;

    // An arrow repaints only when its state flips, so frequent calls cost little.
    const auto updateArrow = [] (PMSimpleButton& arrow, bool enabled)
    {
        if (arrow.enabled != enabled)
        {
            arrow.enabled = enabled;
            arrow.repaint();
        }
    };

    updateArrow (presetBar.previousArrow, canStepPrevious());
    updateArrow (presetBar.nextArrow, canStepNext());
    presetBar.repaint();

    // "Save" writes the preset of this name into the "User Presets" folder: it replaces the
    // current preset only when that one lies there.
    const auto saveEnabled = entry.valid && library->isInUserRootFolder (entry);

    // The save button follows the same repaint-on-change rule as the arrows.
    if (buttonPanel.saveButton.enabled != saveEnabled)
    {
        buttonPanel.saveButton.enabled = saveEnabled;
        buttonPanel.saveButton.repaint();
    }
}

void PresetManagerView::showCurrentAsUnlisted()
{
    showCurrentPreset (library->current);
    // An unlisted preset has no row, so every row is unmarked, whatever category is shown.
    BrowserRows::markSelected (presetList, [] (const PMList::Item&) { return false; });
}

bool PresetManagerView::isOpen() const
{
    // The browser counts as open only while it is a child of its parent; closeBrowser removes it,
    // so this turns false after a close.
    return parent != nullptr && getParentComponent() == parent;
}

void PresetManagerView::showNotice (const juce::String& title, const juce::String& message)
{
    // The notice covers the inside of the frame, 13 points in from each edge: 574 x 374 for a 600
    // x 400 view.
    notice.setBounds (13, 13, getWidth() - 26, getHeight() - 26);
    notice.show (title, message);
}

//==============================================================================
void PresetManagerView::openBrowser()
{
    if (parent == nullptr)
        return;

    // The backdrop goes in first, so the browser added after it lies above it and takes the clicks
    // inside its own area.
    backdrop.setBounds (0, 0, parent->getWidth(), parent->getHeight());
    backdrop.setVisible (true);
    parent->addAndMakeVisible (backdrop);
    setVisible (true);
    parent->addAndMakeVisible (this);
}

void PresetManagerView::closeBrowser()
{
    // The save panel's data is dropped and every panel and dialogue removed, so a reopened browser
    // starts with only its lists showing.
    savePanel.presetData.reset();
    removeChildComponent (&savePanel);
    removeChildComponent (&dialogue);
    notice.dismiss();

    if (parent != nullptr)
    {
        parent->removeChildComponent (this);
        parent->removeChildComponent (&backdrop);
    }
}

void PresetManagerView::backgroundClicked()
{
    closeBrowser();
}

//==============================================================================
bool PresetManagerView::canStepNext()
{
    return library->hasNext();
}

bool PresetManagerView::canStepPrevious()
{
    return library->hasPrevious();
}

void PresetManagerView::loadSteppedPreset (const PresetEntry& before, int shownBefore)
{
    // A step may cross into another category; the list switches first, so the indices used for
    // loading refer to it.
    if (library->current.categoryIndex != shownCategory)
        showCategory (library->current.categoryIndex);

    if (delegate->loadPreset (shownCategory, library->current.presetIndex))
    {
        refreshPresetSelection();
        showCurrentPreset (library->current);
        return;
    }

    // Nothing was loaded: the parameters are those of the preset that was current, so it stays
    // current, and a later save by the host names the right preset.
    library->setCurrent (before);

    // The list goes back to the category shown before the step, if the step had switched it.
    if (shownCategory != shownBefore)
        showCategory (shownBefore);
    else
        refreshPresetSelection();

    showCurrentPreset (library->current);
}

void PresetManagerView::stepNext()
{
    const auto before = library->current;
    const auto shownBefore = shownCategory;

    // selectNext moves library->current before anything loads; loadSteppedPreset puts back
    // `before` when loading fails.
    if (library->selectNext())
        loadSteppedPreset (before, shownBefore);
}

void PresetManagerView::stepPrevious()
{
    const auto before = library->current;
    const auto shownBefore = shownCategory;

    if (library->selectPrevious())
        loadSteppedPreset (before, shownBefore);
}

//==============================================================================
void PresetManagerView::itemSelected (int listId, int index)
{
    if (listId == categoryListId)
    {
        // Choosing a category does not move the category list.
        const auto position = categoryScroller.getViewPositionY();
        showCategory (index);
        categoryScroller.setViewPosition (0, position);
        return;
    }

    if (listId != presetListId)
        return;

    // The shown category as clicked: loading may lead the editor to refresh the browser.
    const auto category = shownCategory;

    // The library's current preset moves only after a successful load, so a failed load leaves the
    // bar and the parameters in agreement.
    if (delegate->loadPreset (category, index))
        library->selectByIndex (category, index);

    // On failure the list has already marked the clicked row: this puts the marks back.
    refreshPresetSelection();
    showCurrentPreset (library->current);
}

void PresetManagerView::itemDeleteClicked (int listId, int index)
{
    if (listId != presetListId)
        return;

    // Cleared first, so an index outside the shown category keeps no name and path from an earlier
    // request.
    pendingDelete = {};

    if (juce::isPositiveAndBelow (shownCategory, library->categories.size()))
    {
        const auto& presets = library->categories.getReference (shownCategory).presets;

        if (juce::isPositiveAndBelow (index, presets.size()))
            pendingDelete = { presets.getReference (index).name, presets.getReference (index).path };
    }

    // The indices travel with the dialogue and come back in dialogueDismissed, where
    // pendingDelete's name and path are checked against them.
    dialogue.categoryIndex = shownCategory;
    dialogue.presetIndex = index;
    dialogue.titleLabel.setText ("Delete preset?", juce::dontSendNotification);
    dialogue.messageLabel.setText (pendingDelete.name, juce::dontSendNotification);
    dialogue.setVisible (true);
    addAndMakeVisible (dialogue);
}

void PresetManagerView::dialogueDismissed (int, bool confirmed, int categoryIndex, int presetIndex)
{
    if (! confirmed)
        return;

    // The lists may have been rescanned while the dialogue was open: delete only when the entry
    // at these indices is still the preset the dialogue named.
    if (! juce::isPositiveAndBelow (categoryIndex, library->categories.size()))
        return;

    const auto& presets = library->categories.getReference (categoryIndex).presets;

    if (! juce::isPositiveAndBelow (presetIndex, presets.size()))
        return;

    const auto& entry = presets.getReference (presetIndex);

    if (entry.name != pendingDelete.name || entry.path != pendingDelete.path)
        return;

    // The delegate removes the file and reads the category again.
    delegate->deletePreset (categoryIndex, presetIndex);
}

//==============================================================================
void PresetManagerView::openSavePanel()
{
    // The panel captures the parameters when it opens, so later edits are not what it saves; it
    // always targets the user root, the last category.
    savePanel.entry = library->current;
    savePanel.presetData = delegate->getPresetData();
    savePanel.targetCategory = library->categories.size() - 1;
    // The name starts as the current preset's; passing true notifies the editor's listeners, as
    // typing would.
    savePanel.textInput.setText (library->current.name, true);
    savePanel.setMessage ({});
    savePanel.updateButtons();
    savePanel.setBounds (13, 13, getWidth() - 26, getHeight() - 26);
    // Called directly because setBounds with unchanged bounds does not lay the panel out again.
    savePanel.resized();
    addAndMakeVisible (savePanel);

    // Typing goes straight into the name, replacing it.
    savePanel.textInput.grabKeyboardFocus();
    savePanel.textInput.selectAll();
}

bool PresetManagerView::presetExists (int categoryIndex, juce::String name)
{
    return library->presetExists (categoryIndex, name);
}

bool PresetManagerView::savePresetAs (int categoryIndex, juce::String name, juce::MemoryBlock* data)
{
    // Without data nothing is written, yet the panel closes and the category shows as after a
    // save.
    if (data != nullptr)
    {
        auto failure = PresetLibrary::SaveFailure::none;

        if (! library->savePreset (*data, name, categoryIndex, &failure))
        {
            // The panel stays with the typed name and its data; every file is as it was.
            savePanel.setMessage (BrowserMessages::saveFailed (failure));
            return false;
        }
    }

    savePanel.setMessage ({});
    removeChildComponent (&savePanel);
    // Refills the preset list from the library, so it shows what the library holds after the save.
    showCategory (categoryIndex);
    return true;
}

void PresetManagerView::closeSavePanel()
{
    removeChildComponent (&savePanel);
}

void PresetManagerView::saveCurrent()
{
    const auto data = delegate->getPresetData();
    const auto current = library->current;

    if (data == nullptr)
        return;

    auto failure = PresetLibrary::SaveFailure::none;

    // Overwrites by the current name and category; the button is enabled only for a valid preset
    // in the user root folder, as set in showCurrentPreset.
    if (! library->savePreset (*data, current.name, current.categoryIndex, &failure))
        showNotice (BrowserMessages::saveFailedTitle(), BrowserMessages::saveFailed (failure));
}

void PresetManagerView::loadClicked()
{
    delegate->importPreset();
}

void PresetManagerView::exportClicked()
{
    delegate->exportPreset();
}

//==============================================================================
bool PresetManagerView::hitTest (int x, int y)
{
    // The outer band is the frame's shadow: clicks there go to the backdrop behind.
    const auto w = getWidth();
    const auto h = getHeight();
    // Example: in a 600 x 400 view only points with 10 < x < 589 and 10 < y < 389 hit. std::max
    // keeps the bound at 11 or more for tiny sizes, where no point hits.
    return x > 10 && y > 10 && x < std::max (11, w - 11) && y < std::max (11, h - 11);
}

void PresetManagerView::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    // Nine areas with fixed 16-point corners, edges stretched along one axis and the centre over
    // the rest; the image at each position in frameImages goes to the area at the same position.
    const juce::Rectangle<float> frameAreas[] {
        { 0.0f, 0.0f, 16.0f, 16.0f }, { 16.0f, 0.0f, w - 32.0f, 16.0f }, { w - 16.0f, 0.0f, 16.0f, 16.0f },
        { 0.0f, 16.0f, 16.0f, h - 32.0f }, { 16.0f, 16.0f, w - 32.0f, h - 32.0f }, { w - 16.0f, 16.0f, 16.0f, h - 32.0f },
        { 0.0f, h - 16.0f, 16.0f, 16.0f }, { 16.0f, h - 16.0f, w - 32.0f, 16.0f }, { w - 16.0f, h - 16.0f, 16.0f, 16.0f },
    };

    for (size_t i = 0; i < frameImages.size(); ++i)
        if (frameImages[i].isValid())
            g.drawImage (frameImages[i], frameAreas[i]);

    juce::Path header;
    // Only the two top corners are rounded; the header band starts 12 points in from the top and
    // sides.
    header.addRoundedRectangle (12.0f, 12.0f, w - 24.0f, 40.0f, 2.0f, 2.0f, true, true, false, false);
    g.setColour (juce::Colour (0xff141414));
    g.fillPath (header);

    // left is the width inside the 16-point side bands; the category column takes about 40 % of it
    // and the preset column the rest. Example: w = 600 gives left 568, and the preset column
    // starts at 263.2.
    const auto left = (double) (w - 32.0f);

    if (categoryCaption.isValid())
        g.drawImage (categoryCaption, juce::Rectangle<float> (19.0f, 60.0f, 41.0f, 7.0f));

    if (presetCaption.isValid())
        g.drawImage (presetCaption, juce::Rectangle<float> ((float) (left * 0.4 + 36.0), 60.0f, 30.0f, 7.0f));

    g.setColour (juce::Colour (0xff2b2b2b));
    // These panels lie behind the scrollers placed in resized, each 2 points wider than its
    // scroller.
    g.fillRect (juce::Rectangle<float> (19.0f, 71.0f, (float) (left * 0.4 + 10.0), h - 91.0f));
    g.fillRect (juce::Rectangle<float> ((float) (left * 0.4 + 36.0), 71.0f, (float) (left * 0.6 - 24.0), h - 91.0f));
}

void PresetManagerView::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto inner = (double) (w - 32);

    // The backdrop covers the whole editor from its own top left corner; the editor's position
    // in its window (below the standalone app's notice bar, say) does not matter.
    if (parent != nullptr)
        backdrop.setBounds (0, 0, parent->getWidth(), parent->getHeight());

    buttonPanel.setBounds (23, 20, w - 45, 24);
    categoryScroller.setBounds (19, 71, (int) (inner * 0.4 + 8.0), h - 91);
    // Integer casts truncate: with w = 600, the category scroller is 235 wide, and the preset
    // scroller starts at 263 and is 314 wide.
    presetScroller.setBounds ((int) (inner * 0.4 + 36.0), 71, (int) (inner * 0.6 - 26.0), h - 91);
    // The panels share the notice's area, so each one opens covering the inside of the frame.
    savePanel.setBounds (13, 13, w - 26, h - 26);
    dialogue.setBounds (13, 13, w - 26, h - 26);
    notice.setBounds (13, 13, w - 26, h - 26);
}
