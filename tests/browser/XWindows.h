#pragma once

#include <string>

// Top-level windows of the X display this process uses, found by their title, for tests that
// drive another program's window (a real file dialogue).
namespace XWindows
{
    // Whether a window with exactly this title is shown now.
    bool exists (const std::string& title);

    // Asks the window with this title to close, as a window manager's close button does
    // (WM_DELETE_WINDOW); false when there is no such window.
    bool requestClose (const std::string& title);
}
