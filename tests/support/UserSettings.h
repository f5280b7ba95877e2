#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

// The user's settings file as the plug-in finds it (below $XDG_DATA_HOME), in its format: what a
// test stores there is what the next editor of any Tovi in the process reads.
namespace UserSettings
{
    inline std::unique_ptr<juce::PropertiesFile> open()
    {
        const juce::File dataHome (juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {}));
        const auto folder = dataHome.getChildFile ("Hollbrink/Tovi");
        folder.createDirectory();

        juce::PropertiesFile::Options options;
        options.applicationName = "Tovi";
        options.filenameSuffix = ".settings";
        options.folderName = "Hollbrink";
        options.storageFormat = juce::PropertiesFile::storeAsCompressedBinary;
        options.millisecondsBeforeSaving = 3000;
        return std::make_unique<juce::PropertiesFile> (folder.getChildFile ("Tovi.settings"), options);
    }

    inline void storeZoom (const juce::String& text)
    {
        auto settings = open();
        settings->setValue ("Zoom", text);
        settings->save();
    }

    inline juce::String storedZoom()
    {
        return open()->getValue ("Zoom", "(none)");
    }
}
