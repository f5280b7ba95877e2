/*
 * Looks up JUCE's X display only if the window system already exists, then syncs with the server
 * under JUCE's X lock and counts the events Xlib has queued.
 */
#include "tests/support/XlibQueue.h"

// JUCE's own X11 declarations (its window system and its display).
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

int takeXEventsIntoXlibsQueue()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;

    if (display == nullptr)
        return 0;

    const juce::XWindowSystemUtilities::ScopedXLock lock;
    XSync (display, False);
    // QueuedAlready counts without reading the socket again, so only what the sync brought in is
    // counted.
    return XEventsQueued (display, QueuedAlready);
}
