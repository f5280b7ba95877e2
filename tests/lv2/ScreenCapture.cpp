/*
 * Reads the pixels of an area of the root window over a new connection to $DISPLAY and copies them
 * into an RGB juce::Image.
 */
#include "tests/lv2/ScreenCapture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

juce::Image captureScreen (juce::Rectangle<int> area)
{
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr || area.isEmpty())
        return {};

    juce::Image result;
    // When XGetImage returns no image, result stays a default, invalid image.
    if (XImage* pixels = XGetImage (display, DefaultRootWindow (display), area.getX(), area.getY(),
                                    (unsigned int) area.getWidth(), (unsigned int) area.getHeight(), AllPlanes, ZPixmap))
    {
        result = juce::Image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
            {
                const auto p = XGetPixel (pixels, x, y);
                // Red, green and blue come from bits 16–23, 8–15 and 0–7 of the pixel value:
                // 0x336699 gives red 0x33, green 0x66, blue 0x99.
                result.setPixelAt (x, y, juce::Colour ((juce::uint8) (p >> 16), (juce::uint8) (p >> 8), (juce::uint8) p));
            }
        XDestroyImage (pixels);
    }

    XCloseDisplay (display);
    return result;
}
