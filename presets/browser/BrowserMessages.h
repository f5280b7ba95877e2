#pragma once

#include "presets/PresetLibrary.h"

#include <juce_core/juce_core.h>

// The texts the preset browser shows when a save or a deletion did not happen.
namespace BrowserMessages
{
    // The title of the notice shown after "Save" from the header failed.
    juce::String saveFailedTitle();

    // Why nothing was saved, as one sentence: "Could not save the preset: the folder is
    // read-only."
    juce::String saveFailed (PresetLibrary::SaveFailure failure);

    juce::String deleteFailedTitle();

    // Why the preset file was not deleted; `folderIsReadOnly` when its folder cannot be written to.
    juce::String deleteFailed (bool folderIsReadOnly);
}
