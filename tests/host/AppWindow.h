#pragma once

// A program's top-level window as the X server shows it, and where the editor's picture lies in
// it (below the program's own title bar and menu).

#include <juce_graphics/juce_graphics.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <limits>

namespace AppWindow
{
    // The area of the first shown top-level window of the program `title` (its class name), or
    // an empty one.
    inline juce::Rectangle<int> findWindow (Display* display, const char* title)
    {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        juce::Rectangle<int> found;

        if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) == 0)
            return found;

        for (unsigned int i = 0; i < count && found.isEmpty(); ++i)
        {
            XClassHint hint {};
            XWindowAttributes attributes {};

            if (XGetClassHint (display, children[i], &hint) != 0)
            {
                if (hint.res_name != nullptr && juce::String (hint.res_name) == title
                    && XGetWindowAttributes (display, children[i], &attributes) != 0 && attributes.map_state == IsViewable)
                    found = { attributes.x, attributes.y, attributes.width, attributes.height };

                XFree (hint.res_name);
                XFree (hint.res_class);
            }
        }

        if (children != nullptr)
            XFree (children);

        return found;
    }

    // Where in `shot` the picture `part` lies best (fewest differing pixels on a coarse grid),
    // searching offsets up to `range`.
    inline juce::Point<int> bestPlace (const juce::Image& shot, const juce::Image& part, juce::Point<int> range)
    {
        juce::Point<int> best;
        int fewest = std::numeric_limits<int>::max();

        for (int dy = 0; dy <= range.y; ++dy)
            for (int dx = 0; dx <= range.x; ++dx)
            {
                int differing = 0;

                for (int y = 0; y < part.getHeight() && differing < fewest; y += 7)
                    for (int x = 0; x < part.getWidth(); x += 7)
                        if (shot.getPixelAt (x + dx, y + dy) != part.getPixelAt (x, y))
                            ++differing;

                if (differing < fewest)
                {
                    fewest = differing;
                    best = { dx, dy };
                }
            }

        return best;
    }
}
