#include "lv2/Lv2XErrorTrap.h"

// JUCE's X connection and its Xlib entry points need the X11 window system's declarations.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
    // One trap at a time (the host's UI thread); nested ones share it.
    int depth = 0;
    XErrorHandler hostHandler = nullptr;
    ::Display* ownDisplay = nullptr;

    int takeError (::Display* display, XErrorEvent* error)
    {
        if (display == ownDisplay)
            return 0;

        return hostHandler != nullptr ? hostHandler (display, error) : 0;
    }
}

Lv2XErrorTrap::Lv2XErrorTrap (Exit exitKind) : exit (exitKind)
{
    if (depth++ > 0)
        return;

    ownDisplay = juce::XWindowSystem::getInstance()->getDisplay();
    hostHandler = juce::X11Symbols::getInstance()->xSetErrorHandler (takeError);
}

Lv2XErrorTrap::~Lv2XErrorTrap()
{
    if (--depth > 0)
        return;

    if (ownDisplay != nullptr && exit == Exit::afterTheServerAnswered)
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        juce::X11Symbols::getInstance()->xSync (ownDisplay, False);
    }

    // The host's handler comes back unless someone put another one in place meanwhile.
    const auto current = juce::X11Symbols::getInstance()->xSetErrorHandler (hostHandler);
    if (current != takeError)
        juce::X11Symbols::getInstance()->xSetErrorHandler (current);

    hostHandler = nullptr;
    ownDisplay = nullptr;
}
