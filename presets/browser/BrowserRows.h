#pragma once

#include "presets/PresetLibrary.h"
#include "presets/browser/BrowserLook.h"
#include "presets/browser/PMList.h"

#include <functional>

// Makes the preset browser's list rows from the library: one row per category, or one per preset
// of a category, each a PMList::Item in the list's font with its text, index, deletable and
// selected flags; a deletable row gets its delete button. The rows replace what the list held.
class BrowserRows
{
public:
    // Both are the view's and outlive the rows object.
    BrowserRows (const PresetLibrary& library, const BrowserLook& look);

    // One row per category, in order; none deletable; selected the category of the library's
    // current preset, whether or not that preset is valid.
    void fillCategories (PMList& list) const;

    // One row per preset of category `categoryIndex` (none for an index out of range); deletable
    // the presets in the "User Presets" folder itself; selected the library's current preset
    // when it is valid.
    void fillPresets (PMList& list, int categoryIndex) const;

    // Marks the rows for which `isSelected` holds and unmarks the others, repainting only rows
    // whose mark changes.
    static void markSelected (PMList& list, const std::function<bool (const PMList::Item&)>& isSelected);

private:
    void addRow (PMList& list, const juce::String& name, int index, bool deletable, bool selected) const;

    const PresetLibrary& library;
    const BrowserLook& look;
};
