/*
 * Draws and drives the pan knob with its two level fans. The constructor copies the ring table
 * into both sides. The owner then feeds levels through updateLevels, which repaints only the
 * rings' square, and only when ringsNeedRepaint finds a changed target or a glide in progress.
 * Each paint draws the thumb and readouts, sets the arcs' angles and fade from the value, rebuilds
 * the stroked outlines when needed, and advances every ring's glide by one step. mouseDown decides
 * whether a drag moves the thumb around the circle or falls to HBImageKnob's drag.
 */
#include "widgets/VirlaKnob.h"

#include <cmath>

namespace
{
    constexpr float pi = juce::MathConstants<float>::pi;
    constexpr float twoPi = juce::MathConstants<float>::twoPi;

    // The editor's rings, innermost first: where each starts to light, over which span, and its
    // lit colour (the outermost one, reached only near full scale, is red).
    struct RingSetting
    {
        float lowDb;
        float rangeDb;
        juce::uint32 colourOn;
    };

    // Row i configures ring i of both sides, indexed by the rings' size, so this table and
    // MeterSide::rings must both keep six entries.
    constexpr RingSetting ringSettings[6] {
        { -75.0f,       17.856075f, 0xffd69c55 },
        { -57.133926f,  17.745705f, 0xffd69c55 },
        { -39.378223f,  13.614431f, 0xffd69c55 },
        { -25.753792f,  11.475939f, 0xffd69c55 },
        { -14.267853f,  10.109301f, 0xffd69c55 },
        { -4.148552f,    4.638552f, 0xffbf361c },
    };

    constexpr juce::uint32 ringOffColour = 0x45000000;
    constexpr juce::uint32 readoutColour = 0x9ec8c1b9;
    constexpr float floorDb = -100.0f;
}

float MeterRing::proportionFor (float levelDb) const noexcept
{
    // The negated test sends a zero, negative or NaN span to the step case instead of dividing by
    // it. Example, innermost ring: -66.07 dB gives 8.93 / 17.86 = 0.5.
    if (! (rangeDb > 0.0f))
        return levelDb >= lowDb ? 1.0f : 0.0f;

    return juce::jlimit (0.0f, 1.0f, (levelDb - lowDb) / rangeDb);
}

VirlaKnob::VirlaKnob()
{
    configureRings();
}

void VirlaKnob::configureRings()
{
    for (auto* side : { &leftMeter, &rightMeter })
    {
        for (size_t i = 0; i < side->rings.size(); ++i)
        {
            auto& ring = side->rings[i];
            ring.colourOff = ringOffColour;
            ring.colourOn = ringSettings[i].colourOn;
            ring.lowDb = ringSettings[i].lowDb;
            ring.rangeDb = ringSettings[i].rangeDb;
            ring.smoothed.stepsToTarget = MeterRing::stepsToTarget;
        }

        // -100 dB lies below every ring's lowDb, the lowest being -75, so each ring starts unlit.
        side->levelDb = floorDb;
    }
}

float VirlaKnob::ringInset (int ring) noexcept
{
    return (float) ((5 - ring) * 14 + 42);
}

void VirlaKnob::updateLevels (float leftDb, float rightDb)
{
    leftMeter.levelDb = leftDb;
    rightMeter.levelDb = rightDb;

    if (ringsNeedRepaint())
        repaint (getRingsArea());
}

juce::Rectangle<int> VirlaKnob::getRingsArea() const noexcept
{
    // The outermost ring's square, widened by its stroke and a pixel of anti-aliasing.
    const auto margin = ringInset (5) - 2.0f;
    // Reducing by 40 pixels on each side and rounding outward still holds the outer ring's 2-pixel
    // stroke centred 42 pixels in.
    return getLocalBounds().toFloat().reduced (margin).getSmallestIntegerContainer();
}

bool VirlaKnob::ringsNeedRepaint() const noexcept
{
    for (const auto* side : { &leftMeter, &rightMeter })
        for (const auto& ring : side->rings)
            if (ring.smoothed.isGliding() || ring.proportionFor (side->levelDb) != ring.smoothed.target)
                return true;

    return false;
}

float VirlaKnob::valueToAngle (float newValue)
{
    return (float) ((double) rotationRange * 2.0 * (double) newValue - (double) rotationRange
                    - juce::MathConstants<double>::halfPi);
}

juce::Rectangle<float> VirlaKnob::getThumbBounds()
{
    const auto a = knobImage.isValid() ? (float) knobImage.getWidth() : placeholderThumbPixels;
    // q is half the drawn side, so subtracting it turns the circle point into the top-left corner.
    // Example: 40-pixel image, width 300, value 0.5: q = 10, theta = -pi/2, x = 140, y = 0, side
    // 20, so the thumb touches the top edge.
    const auto q = a / 4.0f;
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto theta = valueToAngle (value);

    return { w / 2.0f + std::cos (theta) * (w / 2.0f - q) - q,
             h / 2.0f + std::sin (theta) * (h / 2.0f - q) - q,
             a / 2.0f, a / 2.0f };
}

juce::String VirlaKnob::leftReadout (float value)
{
    // Example: value 0.25 reads (1 - 0.5) * 100 = 50 here and 0 on the right; value 0.5 reads 0 on
    // both sides.
    if (value < 0.5f)
        return juce::String (std::lround ((1.0f - 2.0f * value) * 100.0f));

    return "0";
}

juce::String VirlaKnob::rightReadout (float value)
{
    if (value > 0.5f)
        return juce::String (std::lround ((value - 0.5f) * 2.0f * 100.0f));

    return "0";
}

void VirlaKnob::mouseDown (const juce::MouseEvent& e)
{
    if (handleContextClick (e) || ! isEnabled())
        return;

    isDragging = true;

    // The thumb can be grabbed 10 pixels around its square.
    const auto thumb = getThumbBounds();
    // Example: a 20-pixel thumb at (140, 0) can be grabbed within x 130 to 170 and y -10 to 30.
    const auto left = thumb.getX() - 10.0f;
    const auto top = thumb.getY() - 10.0f;
    const auto side = thumb.getWidth() + 20.0f;
    const auto x = (float) e.x;
    const auto y = (float) e.y;

    if (x >= left && y >= top && x < left + side && y < top + side)
    {
        grabbingThumb = 1;
        // Measured clockwise from 12 o'clock without valueToAngle's -pi/2, the same frame
        // dragThumb's atan2 uses, so the first drag step compares like with like.
        grabAngle = -rotationRange + 2.0f * rotationRange * value;
    }
    else
    {
        grabbingThumb = 0;
    }

    lastMousePosition = e.getPosition();

    if (delegate != nullptr)
        delegate->parameterGestureStarted (this, parameterIndex);
}

void VirlaKnob::mouseDrag (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
        return;

    if (grabbingThumb == 0)
    {
        HBImageKnob::mouseDrag (e);
        return;
    }

    if (! isEnabled() || ! isDragging)
        return;

    dragThumb (e.position);
}

void VirlaKnob::dragThumb (juce::Point<float> position)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    // The pointer's angle clockwise from 12 o'clock, 0 to 2 pi.
    auto angle = std::atan2 (position.x - w / 2.0f, -(position.y - h / 2.0f));

    // atan2 returns -pi to pi. Example: a pointer straight left of centre gives -pi/2, made 3
    // pi/2.
    if (angle < 0.0f)
        angle += twoPi;

    // Taken on the side of the circle nearest the previous angle, so crossing the bottom does not
    // flip the thumb to the other end.
    if (std::abs (grabAngle - angle) > pi)
        angle = grabAngle < angle ? angle - twoPi : angle + twoPi;

    // Example: with grabAngle -2.0, a pointer angle of 4.71 differs by more than pi and becomes
    // -1.57. The clamp pins the thumb at an end while the pointer passes the bottom.
    grabAngle = juce::jlimit (-rotationRange, rotationRange, angle);

    // With a zero rotationRange grabAngle is clamped to 0 and the value becomes 0.5 instead of a
    // division by zero. Otherwise -rotationRange maps to 0 and +rotationRange to 1.
    const auto range = rotationRange > 0.0f ? rotationRange : 1.0f;
    setValue (juce::jlimit (0.0f, 1.0f, (grabAngle + range) / (2.0f * range)));

    if (delegate != nullptr)
        delegate->parameterValueChanged (this, parameterIndex, value);

    repaint();
}

void VirlaKnob::updateMeterGeometry()
{
    // The thumb's distance from 12 o'clock, the same on either side, so moving the thumb either
    // way shortens both fans alike. Example: value 0.5 gives 0, and the arcs meet at the top.
    const auto thumbAngle = std::abs (rotationRange * (2.0f * value - 1.0f));

    leftMeter.startAngle = -outerAngle;
    leftMeter.endAngle = -thumbAngle;
    leftMeter.alpha = 1.0f;

    rightMeter.startAngle = thumbAngle;
    rightMeter.endAngle = outerAngle;
    // Within 0.001 of the centre both sides stay opaque. Example: value 0.25 fades the right side
    // to (0.3 + 0.4)^2 = 0.49.
    rightMeter.alpha = 1.0f;

    // The side away from which the sound is panned fades, down to 0.16 at the extreme.
    if (value < 0.499f)
        rightMeter.alpha = juce::square (value * 2.0f * 0.6f + 0.4f);
    else if (value > 0.501f)
        leftMeter.alpha = juce::square ((1.0f - (value - 0.5f) * 2.0f) * 0.6f + 0.4f);
}

void VirlaKnob::paintThumbPlaceholder (juce::Graphics& g, juce::Rectangle<float> thumb)
{
    g.setColour (juce::Colour (0xa0222222));
    g.fillEllipse (thumb);
    g.setColour (juce::Colour (0xfff0f0f0));
    g.fillEllipse (thumb.withSizeKeepingCentre (5.0f, 5.0f));
}

void VirlaKnob::paint (juce::Graphics& g)
{
    const auto thumb = getThumbBounds();

    if (knobImage.isValid())
    {
        g.setOpacity (1.0f);
        g.drawImageTransformed (knobImage,
                                juce::AffineTransform::scale (thumb.getWidth() / (float) knobImage.getWidth(),
                                                              thumb.getHeight() / (float) knobImage.getHeight())
                                    .translated (thumb.getX(), thumb.getY()));
    }
    else
    {
        paintThumbPlaceholder (g, thumb);
    }

    // Each readout box is 42 by 12 at y 255, inset 13 pixels from its edge (width - 55 + 42 =
    // width - 13).
    g.setFont (valueFont);
    g.setColour (juce::Colour (readoutColour));
    g.drawText (leftReadout (value), juce::Rectangle<float> (13.0f, 255.0f, 42.0f, 12.0f),
                juce::Justification::centred, true);
    g.drawText (rightReadout (value), juce::Rectangle<float> ((float) getWidth() - 55.0f, 255.0f, 42.0f, 12.0f),
                juce::Justification::centred, true);

    // updateRingOutlines strokes between the angles just set here, so this order must hold. The
    // rings are drawn last, over the thumb and readouts.
    updateMeterGeometry();
    updateRingOutlines();
    paintRings (g, leftMeter, leftOutlines);
    paintRings (g, rightMeter, rightOutlines);
}

void VirlaKnob::updateRingOutlines()
{
    if (outlinesValue == value && outlinesRange == rotationRange && outlinesSize == getLocalBounds())
        return;

    outlinesValue = value;
    outlinesRange = rotationRange;
    outlinesSize = getLocalBounds();

    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const juce::PathStrokeType stroke (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

    for (auto [side, outlines] : { std::pair (&leftMeter, &leftOutlines), std::pair (&rightMeter, &rightOutlines) })
    {
        for (int i = 0; i < (int) outlines->size(); ++i)
        {
            const auto inset = ringInset (i);
            juce::Path arc;
            // Example: on a 300 by 300 knob, ring 0 has radius 150 - 112 = 38 and ring 5 has
            // radius 108.
            arc.addCentredArc (w / 2.0f, h / 2.0f, w / 2.0f - inset, h / 2.0f - inset, 0.0f,
                               side->startAngle, side->endAngle, true);

            auto& outline = (*outlines)[(size_t) i];
            outline.clear();
            stroke.createStrokedPath (outline, arc);
        }
    }
}

void VirlaKnob::paintRings (juce::Graphics& g, MeterSide& side, const std::array<juce::Path, 6>& outlines)
{
    for (int i = 0; i < (int) side.rings.size(); ++i)
    {
        auto& ring = side.rings[(size_t) i];
        // The target is refreshed from the current level on every paint, and next() takes one step
        // of the glide toward it.
        ring.smoothed.setTarget (ring.proportionFor (side.levelDb), MeterRing::stepsToTarget);
        auto proportion = ring.smoothed.next();

        // The last step of a glide lands exactly on the target (three float steps may miss it by a
        // rounding error), so a ring that stops being repainted shows its final brightness.
        if (! ring.smoothed.isGliding())
            proportion = ring.smoothed.current = ring.smoothed.target;

        // Proportion 0 gives the off colour and 1 the on colour. The side's fade then scales the
        // alpha, kept within 0..1.
        const auto colour = juce::Colour (ring.colourOff).interpolatedWith (juce::Colour (ring.colourOn), proportion);
        g.setColour (colour.withMultipliedAlpha (juce::jlimit (0.0f, 1.0f, side.alpha)));
        g.fillPath (outlines[(size_t) i]);
    }
}
