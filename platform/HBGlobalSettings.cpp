/*
 * Opens the per-user settings file once the base class has resolved the product's folders. Both
 * constructors end in openSettingsFile, which reads userFolder, so it must already be set.
 */
#include "platform/HBGlobalSettings.h"

HBGlobalSettings::HBGlobalSettings()
    : HBProductFolders (product, nullptr)
{
    // The base-class constructor has run by now, so userFolder is resolved, even when creating it
    // failed.
    openSettingsFile();
}

HBGlobalSettings::HBGlobalSettings (const juce::File& userApplicationSupport,
                                    const juce::File& machineApplicationSupport)
    : HBProductFolders (product, nullptr, userApplicationSupport, machineApplicationSupport)
{
    openSettingsFile();
}

void HBGlobalSettings::openSettingsFile()
{
    juce::PropertiesFile::Options options;
    options.applicationName = productName;
    options.filenameSuffix = ".settings";
    options.folderName = makerFolderName;
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    // A change is written 3000 ms later, not at once, in compressed binary rather than text.
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsCompressedBinary;
    options.processLock = nullptr;

    // The file is given explicitly; the name options above do not move it.
    settingsFile = std::make_unique<juce::PropertiesFile> (userFolder.getChildFile (productName + ".settings"),
                                                           options);
}
