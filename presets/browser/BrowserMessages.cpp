/*
 * Turns the browser's failure reasons into the title and the one-sentence message of its notices,
 * for failed saves, deletions, imports and exports. Each message is a fixed start naming the
 * action, followed by the cause. A reason without a cause of its own, including none, falls
 * through to a general ending.
 */
#include "presets/browser/BrowserMessages.h"

namespace BrowserMessages
{
    juce::String saveFailedTitle()
    {
        return "Preset not saved";
    }

    juce::String saveFailed (PresetLibrary::SaveFailure failure)
    {
        using SaveFailure = PresetLibrary::SaveFailure;
        const juce::String start ("Could not save the preset: ");

        // There is no default case, so any reason outside the named ones ends in the general
        // message below; SaveFailure::none gives "Could not save the preset: the file could not be
        // written."
        switch (failure)
        {
            case SaveFailure::readOnlyFolder:       return start + "the folder is read-only.";
            case SaveFailure::fileInPlaceOfFolder:  return start + "a file is in place of the preset folder.";
            case SaveFailure::folderInPlaceOfFile:  return start + "a folder has the preset's file name.";
            case SaveFailure::diskFull:             return start + "the disk is full.";
            case SaveFailure::refused:              return start + "it cannot be saved under this name here.";
            case SaveFailure::none:
            case SaveFailure::writeFailed:          break;
        }

        return start + "the file could not be written.";
    }

    juce::String deleteFailedTitle()
    {
        return "Preset not deleted";
    }

    // The caller decides whether the folder is read-only; any other failed removal gets the
    // general ending.
    juce::String deleteFailed (bool folderIsReadOnly)
    {
        return juce::String ("Could not delete the preset: ")
             + (folderIsReadOnly ? "the folder is read-only." : "the file could not be removed.");
    }

    juce::String importFailedTitle()
    {
        return "Preset not imported";
    }

    juce::String importFailed (PresetFileFailure failure)
    {
        const juce::String start ("Could not import the preset: ");

        switch (failure)
        {
            // none and unreadable both end in "the file cannot be read."
            case PresetFileFailure::tooLarge:    return start + "the file is too large to be a preset.";
            case PresetFileFailure::notAPreset:  return start + "the file is not a preset.";
            case PresetFileFailure::none:
            case PresetFileFailure::unreadable:  break;
        }

        return start + "the file cannot be read.";
    }

    juce::String exportFailedTitle()
    {
        return "Preset not exported";
    }

    juce::String exportFailed (SafeFileWriter::Failure failure)
    {
        using Failure = SafeFileWriter::Failure;
        const juce::String start ("Could not export the preset: ");

        // Takes SafeFileWriter's reason directly; other gives the general ending, as writeFailed
        // does for saves.
        switch (failure)
        {
            case Failure::readOnlyFolder:       return start + "the folder is read-only.";
            case Failure::folderInPlaceOfFile:  return start + "a folder has that name.";
            case Failure::diskFull:             return start + "the disk is full.";
            case Failure::other:                break;
        }

        return start + "the file could not be written.";
    }
}
