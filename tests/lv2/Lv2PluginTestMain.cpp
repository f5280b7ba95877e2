// Entry point of the LV2 wrapper's own tests: as TestMain.cpp (private data folders, no X
// display), but without a JUCE runtime of the test's. Each plug-in instance starts JUCE and ends it
// with the last instance, as it does inside a host, where JUCE is the plug-in's own. (A runtime
// held for the whole process would outlive the instances' message thread, and JUCE takes no
// message once a message thread has stopped.)

#include "tests/support/PrivateDataFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    setenv ("DISPLAY", "none", 1);

    const PrivateDataFolders dataFolders;
    return RUN_ALL_TESTS();
}
