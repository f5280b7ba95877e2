/*
 * Finds a viewable X window by its exact title, then either reports that it exists or sends it the
 * close request a window manager's close button sends. Each public call opens its own connection
 * to the default display and walks the whole window tree depth first from the root. It closes the
 * connection before returning, and returns false when no display can be opened. Titles are read
 * from _NET_WM_NAME as UTF-8, with WM_NAME as the fallback.
 */
#include "tests/browser/XWindows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>
#include <functional>

namespace
{
    std::string titleOf (Display* display, Window window)
    {
        // _NET_WM_NAME (UTF-8) first, then the classic WM_NAME.
        const auto netName = XInternAtom (display, "_NET_WM_NAME", False);
        const auto utf8 = XInternAtom (display, "UTF8_STRING", False);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;

        // Asks for up to 1024 32-bit units of the property as UTF8_STRING; when a window has no
        // such property, no data comes back and the search falls through to WM_NAME.
        if (XGetWindowProperty (display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &remaining, &data) == Success
            && data != nullptr)
        {
            // For this 8-bit property, count is the number of bytes returned, so the title is
            // built from exactly those bytes and needs no terminating null.
            std::string title (reinterpret_cast<const char*> (data), count);
            XFree (data);
            return title;
        }

        char* name = nullptr;
        if (XFetchName (display, window, &name) != 0 && name != nullptr)
        {
            std::string title (name);
            XFree (name);
            return title;
        }

        return {};
    }

    // Calls `visit` for every window below `root`, depth first, until it returns true.
    bool forEachWindow (Display* display, Window root, const std::function<bool (Window)>& visit)
    {
        Window rootReturn = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;

        // A failed XQueryTree leaves nothing to visit, and the window counts as not found.
        if (XQueryTree (display, root, &rootReturn, &parent, &children, &count) == 0)
            return false;

        bool found = false;

        // Through the ||, a window that matches is not descended into, and the loop stops as soon
        // as anything below matches; that result then passes up through every level.
        for (unsigned int i = 0; i < count && ! found; ++i)
            found = visit (children[i]) || forEachWindow (display, children[i], visit);

        // The children array is freed only after the loop, so it stays valid while the recursion
        // walks each child.
        if (children != nullptr)
            XFree (children);

        return found;
    }

    Window findWindow (Display* display, const std::string& title)
    {
        Window result = 0;
        forEachWindow (display, DefaultRootWindow (display), [&] (Window w)
        {
            XWindowAttributes attributes {};
            // Only windows that are mapped along with all their ancestors count, so hidden windows
            // with the same title are ignored.
            if (XGetWindowAttributes (display, w, &attributes) != 0 && attributes.map_state == IsViewable
                && titleOf (display, w) == title)
            {
                result = w;
                return true;
            }
            return false;
        });
        return result;
    }
}

namespace XWindows
{
    bool exists (const std::string& title)
    {
        auto* display = XOpenDisplay (nullptr);
        if (display == nullptr)
            return false;

        const auto found = findWindow (display, title) != 0;
        XCloseDisplay (display);
        return found;
    }

    bool requestClose (const std::string& title)
    {
        auto* display = XOpenDisplay (nullptr);
        if (display == nullptr)
            return false;

        const auto window = findWindow (display, title);

        if (window != 0)
        {
            // A WM_PROTOCOLS client message carrying WM_DELETE_WINDOW asks the window's owner to
            // close it, rather than destroying the window outright.
            XEvent event {};
            event.xclient.type = ClientMessage;
            event.xclient.window = window;
            event.xclient.message_type = XInternAtom (display, "WM_PROTOCOLS", False);
            event.xclient.format = 32;
            event.xclient.data.l[0] = (long) XInternAtom (display, "WM_DELETE_WINDOW", False);
            event.xclient.data.l[1] = CurrentTime;
            // With an empty event mask, the event goes to the client that created the window.
            XSendEvent (display, window, False, NoEventMask, &event);
            XFlush (display);
        }

        XCloseDisplay (display);
        // Reports only whether a window was found and asked to close; it does not wait for the
        // window to go away.
        return window != 0;
    }
}
