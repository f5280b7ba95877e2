#include "presets/browser/PresetManagerView.h"

#include "BrowserResources.h"
#include "presets/browser/BrowserMessages.h"
#include "platform/OutlineTypeface.h"

#include <algorithm>

namespace
{
    // An image compiled into the program, by its file name ("btn_save_normal.png"); null when
    // there is no such resource. Decoded images are shared through JUCE's image cache, so a new
    // editor does not decode them again.
    juce::Image resourceImage (const char* fileName)
    {
        const auto resourceName = juce::String (fileName).replaceCharacter ('.', '_');
        int size = 0;

        if (const auto* data = BrowserResources::getNamedResource (resourceName.toRawUTF8(), size))
            return juce::ImageCache::getFromMemory (data, size);

        return {};
    }

    // A typeface on font bytes compiled into the program, which never has JUCE look through the
    // machine's fonts (see OutlineTypeface).
    juce::Typeface::Ptr resourceTypeface (const char* data, int size)
    {
        return OutlineTypeface::fromPermanentMemory (data, (size_t) size);
    }

    void setButton (PMSimpleButton& button, const char* normal, const char* down, const char* disabled,
                    float width, float height)
    {
        button.setImages (resourceImage (normal), resourceImage (down), resourceImage (disabled));
        button.drawSize = { width, height };
    }

    // Why a save failed, under the save panel's buttons: the light end of the browser's red.
    constexpr juce::uint32 failureTextColour = 0xffef9a92;

    constexpr const char* frameImageNames[] {
        "frame_top_left.png", "frame_top.png", "frame_top_right.png",
        "frame_left.png", "frame_centre.png", "frame_right.png",
        "frame_bottom_left.png", "frame_bottom.png", "frame_bottom_right.png",
    };
}

//==============================================================================
void PresetManagerView::Background::paint (juce::Graphics& g)
{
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
      regularTypeface (resourceTypeface (BrowserResources::Overpass_400Regular_ttf,
                                         BrowserResources::Overpass_400Regular_ttfSize)),
      semiBoldTypeface (resourceTypeface (BrowserResources::Overpass_600SemiBold_ttf,
                                          BrowserResources::Overpass_600SemiBold_ttfSize))
{
    setWantsKeyboardFocus (false);
    const juce::Font regular (regularTypeface);
    const juce::Font semiBold (semiBoldTypeface);

    // The delete confirmation.
    dialogue.tag = 0;
    dialogue.host = this;
    dialogue.delegate = this;
    dialogue.titleLabel.setFont (regular.withHeight (22.0f));
    dialogue.titleLabel.setJustificationType (juce::Justification::centred);
    dialogue.messageLabel.setFont (regular.withHeight (16.0f));
    dialogue.messageLabel.setJustificationType (juce::Justification::centred);
    setButton (dialogue.confirmButton, "btn_delete_normal.png", "btn_delete_down.png", "btn_delete_normal.png", 48.0f, 24.0f);
    setButton (dialogue.cancelButton, "btn_cancel_normal.png", "btn_cancel_down.png", "btn_cancel_normal.png", 48.0f, 24.0f);

    // The notice of a failed save or deletion: the confirmation's look, with one button.
    notice.host = this;
    notice.titleLabel.setFont (regular.withHeight (22.0f));
    notice.messageLabel.setFont (regular.withHeight (14.0f));
    notice.titleLabel.setColour (juce::Label::textColourId, juce::Colour (0xffffffff));
    notice.messageLabel.setColour (juce::Label::textColourId, juce::Colour (0xffeeeeee));
    setButton (notice.okButton, "btn_ok_normal.png", "btn_ok_down.png", "btn_ok_normal.png", 48.0f, 24.0f);

    // The save panel.
    savePanel.delegate = this;
    savePanel.caption = resourceImage ("caption_preset_name.png");
    auto& input = savePanel.textInput;
    input.setFont (regular.withHeight (18.0f));
    input.setSelectAllWhenFocused (true);
    input.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
    input.setColour (juce::TextEditor::textColourId, juce::Colour (0xff3d3d3d));
    input.setColour (juce::TextEditor::outlineColourId, juce::Colour (0x00000000));
    input.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0x00000000));
    input.setColour (juce::TextEditor::shadowColourId, juce::Colour (0x00000000));
    input.setColour (juce::TextEditor::highlightColourId, juce::Colour (0xff3d3d3d));
    input.setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (0xffeeeeee));
    input.setColour (juce::CaretComponent::caretColourId, juce::Colour (0xff3d3d3d));
    setButton (savePanel.cancelButton, "btn_cancel_normal.png", "btn_cancel_down.png", "btn_cancel_normal.png", 48.0f, 24.0f);
    setButton (savePanel.saveButton, "btn_save_normal.png", "btn_save_down.png", "btn_save_disabled.png", 56.0f, 24.0f);
    setButton (savePanel.overwriteButton, "btn_overwrite_normal.png", "btn_overwrite_down.png", "btn_overwrite_normal.png", 56.0f, 24.0f);
    savePanel.messageLabel.setFont (regular.withHeight (13.0f));
    savePanel.messageLabel.setColour (juce::Label::textColourId, juce::Colour (failureTextColour));

    // The header buttons.
    buttonPanel.delegate = this;
    setButton (buttonPanel.saveAsButton, "btn_header_saveas_normal.png", "btn_header_saveas_down.png", "btn_header_saveas_normal.png", 72.0f, 24.0f);
    setButton (buttonPanel.saveButton, "btn_header_save_normal.png", "btn_header_save_down.png", "btn_header_save_disabled.png", 53.0f, 24.0f);
    setButton (buttonPanel.loadButton, "btn_load_normal.png", "btn_load_down.png", "btn_load_normal.png", 60.0f, 24.0f);
    setButton (buttonPanel.exportButton, "btn_export_normal.png", "btn_export_down.png", "btn_export_normal.png", 68.0f, 24.0f);

    for (auto* button : { &buttonPanel.saveAsButton, &buttonPanel.saveButton, &buttonPanel.loadButton, &buttonPanel.exportButton })
        buttonPanel.addAndMakeVisible (*button);

    // The preset bar.
    presetBar.delegate = this;
    presetBar.style = style;
    presetBar.style.font = style.font.withHeight (style.fontHeight);
    presetBar.justification = juce::Justification::centred;
    presetBar.entry.name = "Unknown";
    presetBar.entry.valid = false;

    if (style.showArrows)
    {
        auto& previous = presetBar.previousArrow;
        auto& next = presetBar.nextArrow;
        previous.setImages (style.previousImages[0], style.previousImages[1], style.previousImages[2]);
        next.setImages (style.nextImages[0], style.nextImages[1], style.nextImages[2]);
        previous.drawSize = style.arrowSize;
        next.drawSize = style.arrowSize;
        presetBar.addAndMakeVisible (previous);
        presetBar.addAndMakeVisible (next);
    }

    backdrop.delegate = this;

    // The lists.
    categoryList.listId = categoryListId;
    presetList.listId = presetListId;

    for (auto* list : { &categoryList, &presetList })
    {
        list->delegate = this;
        list->font = semiBold.withHeight (13.0f);
    }

    trashImage = resourceImage ("trash_normal.png");
    trashDownImage = resourceImage ("trash_down.png");

    shownCategory = -1;
    rebuildCategoryList();
    categoryScroller.setList (&categoryList);
    presetScroller.setList (&presetList);
    addAndMakeVisible (categoryScroller);
    addAndMakeVisible (presetScroller);

    categoryCaption = resourceImage ("caption_category.png");
    presetCaption = resourceImage ("caption_preset.png");

    for (size_t i = 0; i < frameImages.size(); ++i)
        frameImages[i] = resourceImage (frameImageNames[i]);

    if (library->current.valid)
        shownCategory = library->current.categoryIndex;

    showCategory (shownCategory);
    showCurrentPreset (library->current);
    addAndMakeVisible (buttonPanel);
}

//==============================================================================
bool PresetManagerView::isInUserRootFolder (const PresetEntry& entry)
{
    // A preset of the root folder lies in ".../User Presets/<file>"; one of a sub-folder in
    // ".../User Presets/<sub-folder>/<file>", whose grandparent folder is "User Presets".
    return entry.isUser
        && juce::File (entry.path).getParentDirectory().getParentDirectory().getFileName() != "User Presets";
}

PMList::Item* PresetManagerView::addRow (PMList& list, const juce::String& name, int index, bool deletable, bool selected)
{
    auto* row = list.items.add (new PMList::Item());
    row->font = list.font;
    row->delegate = &list;
    row->name = name;
    row->index = index;
    row->deletable = deletable;
    row->selected = selected;

    if (deletable)
    {
        row->deleteButton.setImages (trashImage, trashDownImage, trashImage);
        row->deleteButton.drawSize = { 18.0f, 18.0f };
        row->addAndMakeVisible (row->deleteButton);
    }

    list.addAndMakeVisible (row);
    return row;
}

void PresetManagerView::rebuildCategoryList()
{
    categoryList.clearRows();

    for (const auto& category : library->categories)
        addRow (categoryList, category.name, category.index, false,
                category.index == library->current.categoryIndex);
}

void PresetManagerView::setSelectedCategoryRow (int categoryIndex)
{
    for (auto* row : categoryList.items)
    {
        const auto selected = row->index == categoryIndex;

        if (row->selected != selected)
        {
            row->selected = selected;
            row->repaint();
        }
    }
}

void PresetManagerView::fillPresetRows (int categoryIndex)
{
    presetList.clearRows();

    if (! juce::isPositiveAndBelow (categoryIndex, library->categories.size()))
        return;

    const auto& current = library->current;

    for (const auto& preset : library->categories.getReference (categoryIndex).presets)
        addRow (presetList, preset.name, preset.presetIndex, isInUserRootFolder (preset),
                current.valid && current.categoryIndex == categoryIndex && current.presetIndex == preset.presetIndex);
}

void PresetManagerView::refreshPresetSelection()
{
    const auto& current = library->current;

    for (auto* row : presetList.items)
    {
        const auto selected = current.valid && current.categoryIndex == shownCategory && current.presetIndex == row->index;

        if (row->selected != selected)
        {
            row->selected = selected;
            row->repaint();
        }
    }
}

void PresetManagerView::showCategory (int categoryIndex)
{
    const auto changed = categoryIndex != shownCategory;

    if (changed)
    {
        setSelectedCategoryRow (categoryIndex);
        shownCategory = categoryIndex;
        categoryScroller.layOutList();
        categoryScroller.setViewPosition (0, 0);
    }

    fillPresetRows (categoryIndex);
    showCurrentPreset (library->current);
    presetScroller.layOutList();

    if (changed)
        presetScroller.setViewPosition (0, 0);
}

void PresetManagerView::refreshAfterRescan (int categoryIndex)
{
    rebuildCategoryList();
    categoryScroller.setList (&categoryList);
    presetScroller.setList (&presetList);

    shownCategory = categoryIndex;
    setSelectedCategoryRow (categoryIndex);
    fillPresetRows (categoryIndex);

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
    const auto saveEnabled = entry.valid && isInUserRootFolder (entry);

    if (buttonPanel.saveButton.enabled != saveEnabled)
    {
        buttonPanel.saveButton.enabled = saveEnabled;
        buttonPanel.saveButton.repaint();
    }
}

void PresetManagerView::showCurrentAsUnlisted()
{
    showCurrentPreset (library->current);

    for (auto* row : presetList.items)
    {
        if (row->selected)
        {
            row->selected = false;
            row->repaint();
        }
    }
}

bool PresetManagerView::isOpen() const
{
    return parent != nullptr && getParentComponent() == parent;
}

void PresetManagerView::showNotice (const juce::String& title, const juce::String& message)
{
    notice.setBounds (13, 13, getWidth() - 26, getHeight() - 26);
    notice.show (title, message);
}

//==============================================================================
void PresetManagerView::openBrowser()
{
    if (parent == nullptr)
        return;

    backdrop.setBounds (0, 0, parent->getWidth(), parent->getHeight());
    backdrop.setVisible (true);
    parent->addAndMakeVisible (backdrop);
    setVisible (true);
    parent->addAndMakeVisible (this);
}

void PresetManagerView::closeBrowser()
{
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

    if (shownCategory != shownBefore)
        showCategory (shownBefore);
    else
        refreshPresetSelection();

    showCurrentPreset (library->current);
}

void PresetManagerView::stepNext()
{
    if (! canStepNext())
        return;

    const auto before = library->current;
    const auto shownBefore = shownCategory;
    const auto c = before.categoryIndex;
    const auto p = before.presetIndex;

    const auto atEnd = juce::isPositiveAndBelow (c, library->categories.size())
                           ? p == library->categories.getReference (c).presets.size() - 1
                           : p == -1;

    if (atEnd)
        library->selectByIndex (c + 1, 0);
    else
        library->selectByIndex (c, p + 1);

    loadSteppedPreset (before, shownBefore);
}

void PresetManagerView::stepPrevious()
{
    const auto before = library->current;

    if (! before.valid || (before.categoryIndex <= 0 && before.presetIndex <= 0))
        return;

    const auto shownBefore = shownCategory;
    const auto c = before.categoryIndex;
    const auto p = before.presetIndex;

    if (p > 0)
        library->selectByIndex (c, p - 1);
    else if (p == 0 && c > 0 && c - 1 < library->categories.size())
        library->selectByIndex (c - 1, library->categories.getReference (c - 1).presets.size() - 1);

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

    juce::String name;
    pendingDeletePath = {};

    if (juce::isPositiveAndBelow (shownCategory, library->categories.size()))
    {
        const auto& presets = library->categories.getReference (shownCategory).presets;

        if (juce::isPositiveAndBelow (index, presets.size()))
        {
            name = presets.getReference (index).name;
            pendingDeletePath = presets.getReference (index).path;
        }
    }

    dialogue.categoryIndex = shownCategory;
    dialogue.presetIndex = index;
    dialogue.titleLabel.setText ("Delete preset?", juce::dontSendNotification);
    dialogue.messageLabel.setText (name, juce::dontSendNotification);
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

    if (entry.name != dialogue.messageLabel.getText() || entry.path != pendingDeletePath)
        return;

    delegate->deletePreset (categoryIndex, presetIndex);
}

//==============================================================================
void PresetManagerView::openSavePanel()
{
    savePanel.entry = library->current;
    savePanel.presetData = delegate->getPresetData();
    savePanel.targetCategory = library->categories.size() - 1;
    savePanel.textInput.setText (library->current.name, true);
    savePanel.setMessage ({});
    savePanel.updateButtons();
    savePanel.setBounds (13, 13, getWidth() - 26, getHeight() - 26);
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
    return x > 10 && y > 10 && x < std::max (11, w - 11) && y < std::max (11, h - 11);
}

void PresetManagerView::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    const juce::Rectangle<float> frameAreas[] {
        { 0.0f, 0.0f, 16.0f, 16.0f }, { 16.0f, 0.0f, w - 32.0f, 16.0f }, { w - 16.0f, 0.0f, 16.0f, 16.0f },
        { 0.0f, 16.0f, 16.0f, h - 32.0f }, { 16.0f, 16.0f, w - 32.0f, h - 32.0f }, { w - 16.0f, 16.0f, 16.0f, h - 32.0f },
        { 0.0f, h - 16.0f, 16.0f, 16.0f }, { 16.0f, h - 16.0f, w - 32.0f, 16.0f }, { w - 16.0f, h - 16.0f, 16.0f, 16.0f },
    };

    for (size_t i = 0; i < frameImages.size(); ++i)
        if (frameImages[i].isValid())
            g.drawImage (frameImages[i], frameAreas[i]);

    juce::Path header;
    header.addRoundedRectangle (12.0f, 12.0f, w - 24.0f, 40.0f, 2.0f, 2.0f, true, true, false, false);
    g.setColour (juce::Colour (0xff141414));
    g.fillPath (header);

    const auto left = (double) (w - 32.0f);

    if (categoryCaption.isValid())
        g.drawImage (categoryCaption, juce::Rectangle<float> (19.0f, 60.0f, 41.0f, 7.0f));

    if (presetCaption.isValid())
        g.drawImage (presetCaption, juce::Rectangle<float> ((float) (left * 0.4 + 36.0), 60.0f, 30.0f, 7.0f));

    g.setColour (juce::Colour (0xff2b2b2b));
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
    presetScroller.setBounds ((int) (inner * 0.4 + 36.0), 71, (int) (inner * 0.6 - 26.0), h - 91);
    savePanel.setBounds (13, 13, w - 26, h - 26);
    dialogue.setBounds (13, 13, w - 26, h - 26);
    notice.setBounds (13, 13, w - 26, h - 26);
}
