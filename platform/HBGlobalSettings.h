#pragma once

#include "platform/HBProductFolders.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

// The product's folders plus the per-user settings file "<product>.settings" in the user folder,
// shared by every instance of the product. The only key is "Zoom" (the editor's window zoom).
class HBGlobalSettings : public HBProductFolders
{
public:
    HBGlobalSettings();

    // Uses the given base folders instead of the operating system's (see HBProductFolders).
    HBGlobalSettings (const juce::File& userApplicationSupport, const juce::File& machineApplicationSupport);

    static constexpr const char* product = "Tovi";

    std::unique_ptr<juce::PropertiesFile> settingsFile;

private:
    void openSettingsFile();
};
