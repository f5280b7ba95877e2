#include "lv2/Lv2WindowSizeHints.h"

// JUCE's X connection and its Xlib entry points need the X11 window system's declarations.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
    constexpr long fixedSizeFlags = PBaseSize | PMinSize | PMaxSize;

    // Whether the window's hints hold exactly the fixed size: WM_SIZE_HINTS is 18 32-bit fields,
    // of which 0 holds the flags, 5 and 6 the smallest size, 7 and 8 the largest, 15 and 16 the
    // base size.
    bool holdsFixedSize (::Display* display, ::Window window, int width, int height)
    {
        const juce::XWindowSystemUtilities::GetXProperty property (display, window, XA_WM_NORMAL_HINTS, 0, 18, false,
                                                                   XA_WM_SIZE_HINTS);

        if (! property.success || property.actualFormat != 32 || property.numItems < 17 || property.data == nullptr)
            return false;

        const auto* fields = reinterpret_cast<const long*> (property.data);

        return (fields[0] & fixedSizeFlags) == fixedSizeFlags
            && fields[5] == width && fields[6] == height
            && fields[7] == width && fields[8] == height
            && fields[15] == width && fields[16] == height;
    }
}

void keepLv2WindowSizeHints (void* windowHandle, int width, int height)
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();

    if (display == nullptr || windowHandle == nullptr)
        return;

    auto& x11 = *juce::X11Symbols::getInstance();
    const auto window = (::Window) (juce::pointer_sized_uint) windowHandle;
    const juce::XWindowSystemUtilities::ScopedXLock lock;

    if (holdsFixedSize (display, window, width, height))
        return;

    if (auto* hints = x11.xAllocSizeHints())
    {
        hints->flags = fixedSizeFlags;
        hints->base_width = hints->min_width = hints->max_width = width;
        hints->base_height = hints->min_height = hints->max_height = height;
        x11.xSetWMNormalHints (display, window, hints);
        x11.xFree (hints);
    }

    x11.xFlush (display);
}
