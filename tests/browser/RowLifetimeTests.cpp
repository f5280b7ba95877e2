// A preset row deleted inside its own mouse handler. Loading the clicked preset makes the processor
// announce a change; an editor that refreshes the browser at once (instead of later, from the
// change message) rebuilds the rows while the clicked row is still handling its click. The row
// must not be touched after that.
//
// This program builds the browser's own code with AddressSanitizer, which ends it at the first use
// of freed memory, so the test fails on any such use instead of passing by luck.

#include "tests/browser/BrowserTestSupport.h"

#include <gtest/gtest.h>

using namespace BrowserTest;

// Only use after free matters here (JUCE and the system libraries keep some memory until the end
// of the process). JUCE itself is not built with the sanitizer, so a freed row used from JUCE's
// code is not reported as such: freed memory is filled with a pattern that makes such a use
// crash instead of reading what the row last held.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0:max_free_fill_size=1048576:free_fill_byte=62";
}

TEST (PresetRowLifetime, ARowRebuiltWhileItsOwnClickIsHandledIsNotTouchedAfterwards)
{
    BrowserWorld world;
    BrowserWorld::writePreset (world.factory ("01_General/01_Default.tovipreset"), 0.10f);
    BrowserWorld::writePreset (world.factory ("03_Wide/01_Room.tovipreset"), 0.30f);
    BrowserWorld::writePreset (world.factory ("03_Wide/02_Hall.tovipreset"), 0.31f);
    world.start();
    world.showInWindow();

    world.editor->onSetPresetData = [&] { world.view().showCategory (world.view().shownCategory); };
    world.openBrowser();
    world.clickCategory ("Wide");

    for (int i = 0; i < 10; ++i)
    {
        const auto* clicked = i % 2 == 0 ? "Hall" : "Room";
        world.clickPreset (clicked);
        EXPECT_EQ (world.barText(), clicked);
        EXPECT_EQ (world.presetRows(), (i % 2 == 0 ? std::vector<std::string> { "Room", "Hall*" }
                                                   : std::vector<std::string> { "Room*", "Hall" }));
    }

    EXPECT_FLOAT_EQ (world.rolloff(), 0.30f);
}
