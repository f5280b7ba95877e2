#pragma once

#include <juce_core/juce_core.h>

// Where the operating system keeps application data, for the product's folders.
//
// On macOS these are the "Application Support" folders of the user's and of the machine's
// library. On Linux they follow the XDG base-directory rules: the user's data folder
// ($XDG_DATA_HOME, else ~/.local/share) and the machine-wide data folders ($XDG_DATA_DIRS, else
// /usr/local/share:/usr/share), with the data folder installed with the binary before them
// (<prefix>/share, InstalledLocation.h), so an install under any prefix finds its own data without
// any environment variable.
namespace PlatformFolders
{
    // The user's own application-data folder.
    juce::File userApplicationSupport();

    // The machine-wide application-data folders the binary `binary` looks in, in order: on Linux
    // <prefix>/share of its install prefix (when it has one), then those of $XDG_DATA_DIRS; on
    // macOS the machine's library "Application Support" folder.
    juce::Array<juce::File> machineApplicationSupportFolders (const juce::File& binary);

    // The folder of `folders` that holds the maker's folder `makerFolderName`; when none does,
    // the first. Never created.
    juce::File machineApplicationSupportIn (const juce::Array<juce::File>& folders, const juce::String& makerFolderName);

    // The machine-wide application-data folder of the running binary that holds the maker's
    // folder; when none does, the first it looks in.
    juce::File machineApplicationSupport (const juce::String& makerFolderName);

    // The resources folder of the plug-in bundle this code runs in (Contents/Resources).
    juce::File bundleResources();

    // Pure forms of the rules above, taking the environment's values, so they can be tested.
    juce::File userApplicationSupportFor (const juce::String& xdgDataHome, const juce::File& home);
    juce::Array<juce::File> machineApplicationSupportFoldersFor (const juce::File& installPrefix, const juce::String& xdgDataDirs);
    juce::File bundleResourcesFor (const juce::File& runningBinary);
}
