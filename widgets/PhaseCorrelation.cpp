#include "widgets/PhaseCorrelation.h"

#include <cmath>

namespace
{
    const juce::Colour lampOff (0xab7a7570);
    const juce::Colour negativeOn (0x7dbf361c);
    const juce::Colour positiveOn (0x6184ff92);
    const juce::Colour middleBase (0xff787a76);

    constexpr int rowWidth = 50;
    constexpr int lampWidth = 2;
    constexpr int lampHeight = 7;
    constexpr float lampPitch = 3.0f;
    constexpr int smoothingSteps = 3;
}

namespace
{
    // How this component's coordinates map to the pixels `g` draws: the positions and transforms
    // of the component and its parents (the editor's zoom among them), up to the component at
    // the root, whose own place the painting does not apply; what is left of the context's scale
    // (a snapshot's scale, the display's) is applied evenly.
    juce::AffineTransform deviceTransform (const juce::Component& component, juce::Graphics& g)
    {
        juce::AffineTransform t;

        for (auto* c = &component; c->getParentComponent() != nullptr; c = c->getParentComponent())
            t = t.translated ((float) c->getX(), (float) c->getY()).followedBy (c->getTransform());

        const auto scale = std::sqrt (std::abs (t.getDeterminant()));
        return scale > 0.0f ? t.scaled (g.getInternalContext().getPhysicalPixelScaleFactor() / scale) : t;
    }
}

juce::Rectangle<float> PhaseCorrelation::LED::getLampArea (juce::Graphics& g) const
{
    const auto bounds = getLocalBounds().toFloat();
    const auto t = deviceTransform (*this, g);

    // Rotated or sheared: no pixel grid to keep to.
    if (t.mat01 != 0.0f || t.mat10 != 0.0f || t.mat00 <= 0.0f || t.mat11 <= 0.0f)
        return bounds;

    // Whole pixels, the lamp as wide as it fits on them (at least one) and its left edge on the
    // pixel nearest to where it falls: the 3-pixel pitch keeps at least one pixel between two
    // lamps at every size from 75 % on, where a resampled row would blur them into one bar.
    const auto device = bounds.transformedBy (t);
    const auto left = std::round (device.getX());
    const auto top = std::round (device.getY());
    const auto width = juce::jmax (1.0f, std::floor (device.getWidth() + 0.001f));
    const auto height = juce::jmax (1.0f, std::round (device.getHeight()));

    return juce::Rectangle<float> (left, top, width, height).transformedBy (t.inverted());
}

void PhaseCorrelation::LED::paint (juce::Graphics& g)
{
    g.setColour (colours[isOn ? 1 : 0]);
    g.fillRect (getLampArea (g));
}

void PhaseCorrelation::MidLED::paint (juce::Graphics& g)
{
    const auto area = getLampArea (g);
    g.setColour (baseColour);
    g.fillRect (area);

    // The coloured half keeps its size in the lamp's own units, on the lamp as drawn.
    const auto half = area.getWidth() / 2.0f;
    const auto length = juce::jmin (half, std::abs (scale * value * 0.5f) * area.getWidth() / (float) getWidth());

    if (value < 0.0f)
    {
        g.setColour (negativeColour);
        g.fillRect (area.withX (area.getCentreX() - length).withWidth (length));
    }
    else if (value > 0.0f)
    {
        g.setColour (positiveColour);
        g.fillRect (area.withX (area.getCentreX()).withWidth (length));
    }
}

PhaseCorrelation::PhaseCorrelation()
{
    for (int i = 0; i < numLeds; ++i)
    {
        if (i == middle)
        {
            auto mid = std::make_unique<MidLED>();
            mid->colours = { middleBase, middleBase };
            mid->baseColour = middleBase;
            mid->positiveColour = positiveOn;
            mid->negativeColour = negativeOn;
            leds[(size_t) i] = std::move (mid);
        }
        else
        {
            leds[(size_t) i] = std::make_unique<LED>();
            leds[(size_t) i]->colours = { lampOff, i < middle ? negativeOn : positiveOn };
        }

        // A lamp drawn on whole pixels may reach a fraction of a pixel past its bounds.
        leds[(size_t) i]->setPaintingIsUnclipped (true);
        addAndMakeVisible (*leds[(size_t) i]);
    }
}

PhaseCorrelation::~PhaseCorrelation() = default;

PhaseCorrelation::MidLED& PhaseCorrelation::getMidLED() noexcept
{
    return static_cast<MidLED&> (*leds[(size_t) middle]);
}

void PhaseCorrelation::resized()
{
    const auto x0 = (float) (getWidth() - rowWidth) * 0.5f;
    const auto y = (int) ((float) (getHeight() - lampHeight) * 0.5f);

    for (int i = 0; i < numLeds; ++i)
        leds[(size_t) i]->setBounds (juce::roundToInt (x0 + lampPitch * (float) i), y, lampWidth, lampHeight);

    getMidLED().scale = (float) rowWidth;
}

int PhaseCorrelation::lampIndexFor (float s) noexcept
{
    return (int) std::roundf ((s * 0.5f + 0.5f) * 16.0f);
}

void PhaseCorrelation::advanceSmoothing (float newValue)
{
    smoothed.stepsToTarget = smoothingSteps;

    if (newValue != smoothed.target)
    {
        smoothed.target = newValue;
        smoothed.step = (newValue - smoothed.current) / (float) smoothingSteps;
        smoothed.current += smoothed.step;
        smoothed.countdown = smoothingSteps - 1;
    }
    else if (smoothed.countdown > 0)
    {
        --smoothed.countdown;
        smoothed.current += smoothed.step;

        // Three float steps may miss the target by a rounding error (0.3 to 0 ends at 1.5e-8),
        // which would leave the middle lamp tinted instead of showing an exact 0.
        if (smoothed.countdown == 0)
            smoothed.current = smoothed.target;
    }
}

void PhaseCorrelation::setLamp (int index, bool on)
{
    auto& lamp = *leds[(size_t) index];

    if (lamp.isOn != on)
    {
        lamp.isOn = on;
        lamp.repaint();
    }
}

void PhaseCorrelation::setCorrelation (float newValue)
{
    advanceSmoothing (newValue);

    const auto s = smoothed.current;

    if (s > 0.0f)
    {
        const auto k = lampIndexFor (s);

        for (int i = 0; i <= middle; ++i)
            setLamp (i, false);

        for (int i = middle + 1; i < numLeds - 1; ++i)
            setLamp (i, k >= i);

        setLamp (numLeds - 1, k > numLeds - 2);
    }
    else if (s < 0.0f)
    {
        const auto k = lampIndexFor (s);

        for (int i = 0; i < middle - 1; ++i)
            setLamp (i, k < i + 1);

        setLamp (middle - 1, k < middle);

        for (int i = middle; i < numLeds; ++i)
            setLamp (i, false);
    }
    else
    {
        for (int i = 0; i < numLeds; ++i)
            setLamp (i, false);
    }

    auto& mid = getMidLED();

    if (mid.value != s)
    {
        mid.value = s;
        mid.repaint();
    }
}

juce::Rectangle<float> PhaseCorrelation::getLabelBounds (juce::Rectangle<float> area, juce::Point<float> origin)
{
    return getImageCaptionBounds (labelImage, area, origin);
}

void PhaseCorrelation::drawLabel (juce::Graphics& g, juce::Rectangle<float> area, juce::Point<float> origin)
{
    if (labelImage.isValid())
        drawImageCaption (g, labelImage, getLabelBounds (area, origin));
}
