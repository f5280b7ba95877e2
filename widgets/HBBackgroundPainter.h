#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Draws a cached background (HBBackground::getImage, made at twice the owner's size) over the
// owner's bounds in its paint.
//
// drawScaled is the plain way: the image resampled down to the owner's size on every paint. draw
// shows the same picture, but resamples only once per image, size or display scale: it keeps a
// copy scaled to the pixels the graphics context really draws at (the owner's size times the
// context's physical pixel scale: the desktop scale, a zoom, a snapshot's scale) and then copies
// that 1:1. A fully opaque copy is kept without alpha, which makes the copy cheaper still.
//
// Both draw an image that would be shown at less than half its size (the 2x background of an
// editor at 75 %) from a copy halved with a 2 x 2 average, once or more, so every one of its
// pixels counts in the picture instead of some being skipped by the resampling.
class HBBackgroundPainter
{
public:
    // Draws `image` over (0, 0, width, height) with the transform
    // scale (width / image width, height / image height). Nothing for a null image.
    static void drawScaled (juce::Graphics& g, const juce::Image& image, float width, float height);

    // The same picture as drawScaled, from the pre-scaled copy.
    void draw (juce::Graphics& g, const juce::Image& image, float width, float height);

    // The owner's whole paint: its bounds filled with `fill`, then draw. The fill is left out when
    // the picture replaces every pixel of it anyway (an opaque copy drawn 1:1), which saves a
    // pass over the repainted area and changes no pixel.
    void drawOver (juce::Graphics& g, juce::Colour fill, const juce::Image& image, float width, float height);

    // Forgets the pre-scaled copy.
    void reset();

    // How many pre-scaled copies have been made so far (each one is a full resampling).
    int getRescaleCount() const noexcept  { return rescaleCount; }

private:
    // The pre-scaled copy to draw for the context's pixel scale (made when missing or stale), or
    // null when the picture must be drawn the plain way (no image, or no whole number of pixels).
    const juce::Image* prescaledCopyFor (juce::Graphics& g, const juce::Image& image, float width, float height);

    // The image, or its halved copy (made when missing or stale) when it would be drawn at less
    // than half its size.
    const juce::Image& resolutionFor (juce::Graphics& g, const juce::Image& image, float width);

    bool isCurrent (const juce::Image& image, int pixelWidth, int pixelHeight) const noexcept;
    void rescale (const juce::Image& image, int pixelWidth, int pixelHeight);

    juce::Image source;       // the image the copy was made from (held, so it cannot be mistaken for a new one)
    juce::Image scaled;
    juce::Image reducedFrom;  // the image the halved copy was made from (held, as `source`)
    juce::Image reduced;
    int reductions = 0;
    int rescaleCount = 0;
};
