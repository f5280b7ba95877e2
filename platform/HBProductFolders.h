#pragma once

#include <juce_core/juce_core.h>

// The product's places on disk, resolved once at construction: the plug-in bundle's resources,
// the user's own data folder (created when missing) and the machine-wide data folder (never
// created). Both data folders sit in the maker's folder "Hollbrink".
class HBProductFolders
{
public:
    // Resolves the folders below the operating system's application-data folders.
    HBProductFolders (const juce::String& productName, const char* appGroupId);

    // Resolves the folders below the given base folders instead (the user's and the machine's
    // application-data folders); used to run on folders other than the real ones.
    HBProductFolders (const juce::String& productName, const char* appGroupId,
                      const juce::File& userApplicationSupport,
                      const juce::File& machineApplicationSupport);

    static constexpr const char* makerFolderName = "Hollbrink";

    const char* appGroupId;         // kept for the owner; plays no part in resolving the folders
    juce::File resourcesFolder;     // <bundle>/Contents/Resources
    juce::File userFolder;          // <user data>/Hollbrink/<product>
    juce::File sharedFolder;        // <machine data>/Hollbrink/<product>, or the missing maker folder
    juce::String productName;
};
