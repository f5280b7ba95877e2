// Test entry point: runs every test with the product's data folders pointed at a private
// temporary folder, so no test reads or writes the real user's or machine's data.

#include "tests/support/TempFolder.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cstdlib>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    const TempFolder dataRoot;
    const auto userData = dataRoot / "user-data";
    const auto machineData = dataRoot / "machine-data";
    userData.createDirectory();
    machineData.createDirectory();
    setenv ("XDG_DATA_HOME", userData.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_DATA_DIRS", machineData.getFullPathName().toRawUTF8(), 1);

    const juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
