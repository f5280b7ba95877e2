// Test entry point: runs every test with the product's data folders pointed at a private
// temporary folder, so no test reads or writes the real user's or machine's data, and without an X
// display.

#include "tests/support/PrivateDataFolders.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cstdlib>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    // These tests need no display (pictures come from createComponentSnapshot). With DISPLAY
    // empty, JUCE would connect to ":0", which may be another test's private X server: when that
    // test ends, its server goes and takes this process with it. Pointing at no display at all
    // keeps JUCE headless.
    setenv ("DISPLAY", "none", 1);

    const PrivateDataFolders dataFolders;

    const juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
