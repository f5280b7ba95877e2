#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstdlib>

// Rendering widgets on real pixels (Component::createComponentSnapshot, no display needed) and
// reading those pixels back.
namespace WidgetTest
{
    // The component (and its children) as JUCE paints it, at `scale` device pixels per point.
    inline juce::Image snapshot (juce::Component& c, float scale = 1.0f)
    {
        return c.createComponentSnapshot (c.getLocalBounds(), true, scale);
    }

    inline juce::Colour pixel (const juce::Image& image, int x, int y)
    {
        return image.getPixelAt (x, y);
    }

    // An image of one colour everywhere.
    inline juce::Image solidImage (int width, int height, juce::Colour colour)
    {
        juce::Image image (juce::Image::ARGB, width, height, true);
        image.clear (image.getBounds(), colour);
        return image;
    }

    // Colours equal within `tolerance` on every channel (anti-aliasing and rounding).
    inline ::testing::AssertionResult closeTo (juce::Colour expected, juce::Colour actual, int tolerance = 2)
    {
        const auto near = [tolerance] (int a, int b) { return std::abs (a - b) <= tolerance; };

        if (near (expected.getAlpha(), actual.getAlpha()) && near (expected.getRed(), actual.getRed())
            && near (expected.getGreen(), actual.getGreen()) && near (expected.getBlue(), actual.getBlue()))
            return ::testing::AssertionSuccess();

        return ::testing::AssertionFailure() << "expected " << expected.toDisplayString (true)
                                             << ", got " << actual.toDisplayString (true);
    }

    // The bounding box of the pixels whose alpha is above `threshold`; empty when there are none.
    inline juce::Rectangle<int> opaqueBounds (const juce::Image& image, int threshold = 128)
    {
        int left = image.getWidth(), top = image.getHeight(), right = -1, bottom = -1;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > threshold)
                {
                    left = juce::jmin (left, x);
                    top = juce::jmin (top, y);
                    right = juce::jmax (right, x);
                    bottom = juce::jmax (bottom, y);
                }

        if (right < 0)
            return {};

        return { left, top, right - left + 1, bottom - top + 1 };
    }

    // Pixels inside `area` that differ from `colour` by more than `tolerance` on some channel.
    inline int countDifferent (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 2)
    {
        int count = 0;
        area = area.getIntersection (image.getBounds());

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (! closeTo (colour, image.getPixelAt (x, y), tolerance))
                    ++count;

        return count;
    }
}

// Lets tests print colours and rectangles in failure messages.
namespace juce
{
    inline void PrintTo (const Colour& c, std::ostream* os)  { *os << c.toDisplayString (true); }
    inline void PrintTo (const Rectangle<int>& r, std::ostream* os)  { *os << r.toString(); }
    inline void PrintTo (const Rectangle<float>& r, std::ostream* os)  { *os << r.toString(); }
}
