#pragma once

#include <juce_core/juce_core.h>

// Where the operating system keeps application data, for the product's folders.
//
// On macOS these are the "Application Support" folders of the user's and of the machine's
// library. On Linux they follow the XDG base-directory rules: the user's data folder
// ($XDG_DATA_HOME, else ~/.local/share) and the machine-wide data folders ($XDG_DATA_DIRS, else
// /usr/local/share:/usr/share).
namespace PlatformFolders
{
    // The user's own application-data folder.
    juce::File userApplicationSupport();

    // The machine-wide application-data folder that holds the maker's folder `makerFolderName`;
    // when none does, the first candidate. Never created.
    juce::File machineApplicationSupport (const juce::String& makerFolderName);

    // The resources folder of the plug-in bundle this code runs in (Contents/Resources).
    juce::File bundleResources();

    // Pure forms of the rules above, taking the environment's values, so they can be tested.
    juce::File userApplicationSupportFor (const juce::String& xdgDataHome, const juce::File& home);
    juce::File machineApplicationSupportFor (const juce::String& xdgDataDirs, const juce::String& makerFolderName);
    juce::File bundleResourcesFor (const juce::File& runningBinary);
}
