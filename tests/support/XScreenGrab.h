#pragma once

// What an X server shows in an area of its screen, read back as a JUCE image (for tests that
// look at what a real window manager and host put on the screen).

#include <juce_graphics/juce_graphics.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

// An invalid image when the area is empty or lies outside the screen.
inline juce::Image grabScreenArea (Display* display, juce::Rectangle<int> area)
{
    if (display == nullptr || area.isEmpty())
        return {};

    auto* x = XGetImage (display, DefaultRootWindow (display), area.getX(), area.getY(),
                         (unsigned) area.getWidth(), (unsigned) area.getHeight(), AllPlanes, ZPixmap);

    if (x == nullptr)
        return {};

    juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), true);
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

    for (int py = 0; py < area.getHeight(); ++py)
        for (int px = 0; px < area.getWidth(); ++px)
        {
            const auto pixel = XGetPixel (x, px, py);
            pixels.setPixelColour (px, py, juce::Colour ((juce::uint8) ((pixel >> 16) & 0xff),
                                                         (juce::uint8) ((pixel >> 8) & 0xff),
                                                         (juce::uint8) (pixel & 0xff)));
        }

    XDestroyImage (x);
    return image;
}
