#pragma once

#include "engine/Parameters.h"

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

// The factory presets as LV2 hosts see them: each preset file of the factory preset folder
// (category folders of ".tovipreset" files, as the build writes and installs them) becomes an LV2
// preset of the bundle, so hosts list the presets in their own preset menus.
//
// Such a preset sets the four control ports to the preset's values and gives the plug-in the
// preset's file with its category and name as state (Lv2Ports::presetKeyUri): the plug-in applies
// the file as its own browser would and makes the library's preset of that name current.
namespace Lv2Presets
{
    struct Preset
    {
        juce::String category;                                  // as the preset library shows it
        juce::String name;                                      // as the preset library shows it
        juce::MemoryBlock file;                                 // the preset file's bytes
        std::array<float, ParameterIndex::count> values {};     // plain parameter values, 0 to 1

        juce::String uri() const;
        juce::String label() const  { return category + " / " + name; }
    };

    // Every preset of `factoryFolder`, categories and presets in name order, or a description of
    // what is wrong in `error` (a preset file the plug-in would refuse, two presets with one URI,
    // no presets at all) and nothing.
    std::vector<Preset> read (const juce::File& factoryFolder, juce::String& error);

    // The URI part for a category or preset name: lower case, every run of characters other than
    // ASCII letters and digits as one "-" ("Hard Panned FX" gives "hard-panned-fx").
    juce::String uriPart (const juce::String& name);
}
