#pragma once

#include "presets/PresetFormat.h"
#include "presets/PresetLibrary.h"
#include "presets/SafeFileWriter.h"

#include <juce_core/juce_core.h>

// The texts the preset browser shows when a save, a deletion, an import or an export did not
// happen.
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

    juce::String importFailedTitle();

    // Why the chosen file was not imported: "Could not import the preset: the file is not a
    // preset."
    juce::String importFailed (PresetFileFailure failure);

    juce::String exportFailedTitle();

    // Why the preset was not written into the chosen file.
    juce::String exportFailed (SafeFileWriter::Failure failure);
}
