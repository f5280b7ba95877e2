#pragma once

// The plug-in's machine-wide product folder as its instances find it (below the first folder of
// $XDG_DATA_DIRS, the test's private one), with or without the build's factory presets
// installed there; for the plug-ins made from then on.

#include "BuildPaths.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

inline void installFactoryPresets (bool installed)
{
    const juce::File dataDir (juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("XDG_DATA_DIRS", {}), ":", {})[0]);
    const auto folder = dataDir.getChildFile ("Hollbrink/Tovi/Factory Presets");
    folder.deleteRecursively();
    if (installed)
    {
        ASSERT_TRUE (juce::File (BuildPaths::factoryPresets).copyDirectoryTo (folder));
    }
}
