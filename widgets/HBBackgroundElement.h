#pragma once

#include "widgets/FloatSize.h"
#include "widgets/TextStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

class HBDynamicImage;

// The part of a widget that is drawn once into its owner's cached background (HBBackground)
// instead of on every repaint: a static image centred on the widget, a decoration hook and a
// caption. A widget takes part by deriving from juce::Component first and from this second.
//
// Everything here works in the pixels of the background image, which are twice the owner's
// logical coordinates: `area` has the component's size times two (only its size is used) and
// `origin` is the component's top-left corner in the owner, times two. Images are made for that
// doubled resolution and drawn at their own pixel size; a caption's font height and offset are in
// the same doubled units.
class HBBackgroundElement
{
public:
    virtual ~HBBackgroundElement() = default;

    // Draws `image` centred in the area, shifted by `imageOffset`.
    virtual void drawImage (juce::Graphics& g, juce::Rectangle<float> area, juce::Point<float> origin);

    // Draws `labelText` into the caption box (getLabelBounds) in the style's font and text colour.
    virtual void drawLabel (juce::Graphics& g, juce::Rectangle<float> area, juce::Point<float> origin);

    // Drawn between the image and the caption; nothing by default.
    virtual void drawDecoration (juce::Graphics& g, juce::Rectangle<float> area, juce::Point<float> origin);

    // Draws this element (the widget `component`) into `target` with its top-left corner at
    // (x, y) of the target's pixels: image, decoration, caption.
    virtual void renderInto (juce::Component& component, HBDynamicImage& target, float x, float y);

    // The caption box, placed by the style's `position` (see getCaptionBox) around a box of the
    // text's width and the style's height + 5.
    virtual juce::Rectangle<float> getLabelBounds (juce::Rectangle<float> area, juce::Point<float> origin);

    // setBackgroundImage (image), then stores the caption text and its style.
    virtual void setBackgroundContent (const juce::Image& newImage, const juce::String& text, const TextStyle& style);

    // Stores the image and its pixel size (0 x 0 for a null image).
    virtual void setBackgroundImage (const juce::Image& newImage);

    // Where a caption box of tw x th goes around an element whose area has the given size and
    // whose top-left is at `origin`, by the style's `position`, shifted by the style's `offset`:
    //   0 above, 1 right, 2 below, 3 left (each centred on that side), 4 above left-aligned,
    //   5 above right-aligned, 6 below left-aligned, 7 below right-aligned, 8 centred inside;
    //   any other value puts the box at the style's offset in image coordinates.
    juce::Rectangle<float> getCaptionBox (float tw, float th, juce::Rectangle<float> area, juce::Point<float> origin) const;

    // The text placement inside the caption box that goes with a position code.
    static juce::Justification getCaptionJustification (int position) noexcept;

    // For widgets whose caption is an image (it replaces the text; they override getLabelBounds
    // and drawLabel with these): the box has the image's pixel size (0 x 0 for a null image) and
    // is placed like a text caption, and the image is drawn scaled to the box, which is its own
    // pixel size. Nothing is drawn for a null image.
    juce::Rectangle<float> getImageCaptionBounds (const juce::Image& caption, juce::Rectangle<float> area, juce::Point<float> origin) const;
    static void drawImageCaption (juce::Graphics& g, const juce::Image& caption, juce::Rectangle<float> box);

    TextStyle labelStyle;
    juce::Image image;
    juce::String labelText;
    juce::Point<float> imageOffset;
    FloatSize imageSize;
};
