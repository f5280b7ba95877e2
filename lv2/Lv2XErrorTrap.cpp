#include "lv2/Lv2XErrorTrap.h"

// JUCE's X connection and its Xlib entry points need the X11 window system's declarations.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

namespace
{
    // One trap at a time (made on the host's UI thread); nested ones share it. The handler runs on
    // whichever thread Xlib reports an error on.
    int depth = 0;
    std::atomic<XErrorHandler> hostHandler { nullptr };
    std::atomic<::Display*> ownDisplay { nullptr };

    int takeError (::Display* display, XErrorEvent* error)
    {
        if (display == ownDisplay.load())
            return 0;

        const auto handler = hostHandler.load();
        return handler != nullptr ? handler (display, error) : 0;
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

    if (auto* display = ownDisplay.load(); display != nullptr && exit == Exit::afterTheServerAnswered)
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        juce::X11Symbols::getInstance()->xSync (display, False);
    }

    // The host's handler comes back unless someone put another one in place meanwhile.
    const auto current = juce::X11Symbols::getInstance()->xSetErrorHandler (hostHandler.load());
    if (current != takeError)
        juce::X11Symbols::getInstance()->xSetErrorHandler (current);

    hostHandler = nullptr;
    ownDisplay = nullptr;
}
