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

void PhaseCorrelation::LED::paint (juce::Graphics& g)
{
    g.fillAll (colours[isOn ? 1 : 0]);
}

void PhaseCorrelation::MidLED::paint (juce::Graphics& g)
{
    g.fillAll (baseColour);

    const auto half = (float) getWidth() / 2.0f;
    const auto length = juce::jmin (half, std::abs (scale * value * 0.5f));
    const auto height = (float) getHeight();

    if (value < 0.0f)
    {
        g.setColour (negativeColour);
        g.fillRect (half - length, 0.0f, length, height);
    }
    else if (value > 0.0f)
    {
        g.setColour (positiveColour);
        g.fillRect (half, 0.0f, length, height);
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
