#include "platform/QueuedWindowEvents.h"

// JUCE's own X11 declarations (its window system and its display), as JUCE's plug-in wrappers
// include them.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX || JUCE_BSD
namespace juce
{
    // The window JUCE keeps for the clipboard; its event handler skips events sent to it.
    extern ::Window juce_messageWindowHandle;
}

bool wakeForQueuedWindowEvents()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;

    if (display == nullptr || juce::juce_messageWindowHandle == 0)
        return false;

    // JUCE opens the X library itself at run time; its calls go through JUCE's table of them.
    auto* x11 = juce::X11Symbols::getInstance();
    const juce::XWindowSystemUtilities::ScopedXLock lock;

    // (Also takes in what has reached the connection meanwhile, so nothing is left unseen.)
    if (x11->xEventsQueued (display, QueuedAfterReading) == 0)
        return false;

    XEvent wake {};
    wake.xclient.type = ClientMessage;
    wake.xclient.window = juce::juce_messageWindowHandle;
    wake.xclient.message_type = XA_INTEGER;
    wake.xclient.format = 32;
    x11->xSendEvent (display, juce::juce_messageWindowHandle, False, NoEventMask, &wake);
    x11->xFlush (display);
    return true;
}
#else
bool wakeForQueuedWindowEvents()
{
    return false;
}
#endif
