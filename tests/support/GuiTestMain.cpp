// Test entry point for tests that open real windows: as TestMain.cpp (private data folders), plus
// an X display. Without a DISPLAY a private Xvfb is started for the life of the process, so the
// tests run the same on a desktop, in a terminal and in CI.

#include "tests/support/PrivateDataFolders.h"
#include "tests/support/VirtualDisplay.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    // Listing the tests (ctest's discovery step) needs no display.
    std::unique_ptr<VirtualDisplay> display;
    if (! ::testing::GTEST_FLAG (list_tests))
    {
        display = std::make_unique<VirtualDisplay>();
        if (! display->isAvailable())
            return 1;
    }

    const PrivateDataFolders dataFolders;

    int result = 0;
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }
    return result;
}
