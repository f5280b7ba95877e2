#pragma once

#include "common/RampedValue.h"
#include "widgets/HBBackgroundElement.h"

#include <array>
#include <memory>

// The stereo phase correlation as a row of 17 small lamps: the middle lamp stands for 0, the
// left end for -1 (out of phase), the right end for +1 (in phase). A bar of lit lamps grows from
// the middle towards the value, red for negative values and green for positive ones; the middle
// lamp shows the sign of a small deviation with its left or right half.
//
// The meter holds no timer: its owner passes a value on every poll (setCorrelation), which the
// meter reaches over three calls. Its disc and caption are drawn into the owner's background;
// the caption is an image (`labelImage`).
class PhaseCorrelation : public juce::Component,
                         public HBBackgroundElement
{
public:
    // One lamp: its off colour (colours[0]) or its on colour (colours[1]).
    //
    // A lamp is drawn on whole pixels of the context it paints in (getLampArea), so at a zoom
    // such as 75 % the lamps stay apart instead of blurring into a bar; at 100 % and 200 % that
    // is exactly its bounds.
    class LED : public juce::Component
    {
    public:
        void paint (juce::Graphics& g) override;

        // The lamp's bounds put on whole pixels of `g`'s device, in the lamp's coordinates.
        juce::Rectangle<float> getLampArea (juce::Graphics& g) const;

        bool isOn = false;
        std::array<juce::Colour, 2> colours;
    };

    // The middle lamp: its base colour, with the half on the value's side coloured by how far the
    // value is from 0 (a half is fully coloured from |value| * scale / 2 >= its width on).
    class MidLED : public LED
    {
    public:
        void paint (juce::Graphics& g) override;

        float value = 0.0f;
        float scale = 0.0f;
        juce::Colour baseColour;
        juce::Colour positiveColour;
        juce::Colour negativeColour;
    };

    static constexpr int numLeds = 17;
    static constexpr int middle = 8;

    PhaseCorrelation();
    ~PhaseCorrelation() override;

    // Takes a new correlation (-1 to +1) and lights the lamps for the smoothed value: a new value
    // is reached over three calls, the first step taken at once, and the third call lands exactly
    // on it.
    void setCorrelation (float newValue);

    // The lamp that stands for a smoothed value s: roundf ((s * 0.5 + 0.5) * 16).
    static int lampIndexFor (float s) noexcept;

    MidLED& getMidLED() noexcept;

    void resized() override;

    juce::Rectangle<float> getLabelBounds (juce::Rectangle<float> area, juce::Point<float> origin) override;
    void drawLabel (juce::Graphics& g, juce::Rectangle<float> area, juce::Point<float> origin) override;

    RampedValue smoothed;
    juce::Image labelImage;
    std::array<std::unique_ptr<LED>, numLeds> leds;

private:
    void advanceSmoothing (float newValue);
    void setLamp (int index, bool on);
};
