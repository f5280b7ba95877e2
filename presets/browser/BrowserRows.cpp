/*
 * Fills a PMList with rows built from the library. fillCategories and fillPresets each clear the
 * list and then add rows through addRow. addRow sets every row field, gives deletable rows their
 * styled delete button and makes the row a child of the list. markSelected only changes the
 * selected flags of rows already present.
 */
#include "presets/browser/BrowserRows.h"

BrowserRows::BrowserRows (const PresetLibrary& libraryToUse, const BrowserLook& lookToUse)
    : library (libraryToUse),
      look (lookToUse)
{
}

void BrowserRows::fillCategories (PMList& list) const
{
    // addRow gives rows no bounds; they are placed when the list or its scroller lays them out.
    list.clearRows();

    for (const auto& category : library.categories)
        addRow (list, category.name, category.index, false,
                category.index == library.current.categoryIndex);
}

void BrowserRows::fillPresets (PMList& list, int categoryIndex) const
{
    list.clearRows();

    // An index such as -1 or categories.size() leaves the list empty, so it draws "[EMPTY]".
    if (! juce::isPositiveAndBelow (categoryIndex, library.categories.size()))
        return;

    const auto& current = library.current;

    // A row's index is the preset's presetIndex, not its position in the list, and the selection
    // match compares that same presetIndex.
    for (const auto& preset : library.categories.getReference (categoryIndex).presets)
        addRow (list, preset.name, preset.presetIndex, library.isInUserRootFolder (preset),
                current.valid && current.categoryIndex == categoryIndex && current.presetIndex == preset.presetIndex);
}

void BrowserRows::markSelected (PMList& list, const std::function<bool (const PMList::Item&)>& isSelected)
{
    for (auto* row : list.items)
    {
        const auto selected = isSelected (*row);

        if (row->selected != selected)
        {
            row->selected = selected;
            row->repaint();
        }
    }
}

void BrowserRows::addRow (PMList& list, const juce::String& name, int index, bool deletable, bool selected) const
{
    // The list's OwnedArray takes ownership, so the row is deleted by clearRows or when the list
    // is destroyed.
    auto* row = list.items.add (new PMList::Item());
    row->font = list.font;
    row->delegate = &list;
    row->name = name;
    row->index = index;
    row->deletable = deletable;
    row->selected = selected;

    if (deletable)
    {
        look.applyToDeleteButton (row->deleteButton);
        row->addAndMakeVisible (row->deleteButton);
    }

    list.addAndMakeVisible (row);
}
