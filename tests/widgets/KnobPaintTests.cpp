// Where a knob shows its value, on pixels rendered by JUCE: the rotated knob image and the
// placeholder's dot, at the ends and the middle of the default range.

#include "tests/widgets/WidgetTestSupport.h"
#include "widgets/HBImageKnob.h"
#include "widgets/LabelImageKnob.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace WidgetTest;

namespace
{
    // Where a point `radius` pixels from the centre of a w x h knob lies at `degrees` clockwise
    // from 12 o'clock.
    juce::Point<int> atAngle (int w, int h, float radius, float degrees)
    {
        const auto a = juce::degreesToRadians (degrees);
        return { juce::roundToInt ((float) w / 2.0f + radius * std::sin (a)),
                 juce::roundToInt ((float) h / 2.0f - radius * std::cos (a)) };
    }

    // A top view of a knob made for doubled resolution: transparent, with a white pointer bar at
    // 12 o'clock from 6 to 34 pixels below the top edge.
    juce::Image pointerKnobImage()
    {
        juce::Image image (juce::Image::ARGB, 128, 128, true);
        image.clear ({ 60, 6, 8, 28 }, juce::Colours::white);
        return image;
    }

    const juce::Colour dot (0xfff0f0f0);
    const juce::Colour disc (0xa0222222);
    const float angles[] { -135.0f, 0.0f, 135.0f };
    const float values[] { 0.0f, 0.5f, 1.0f };
}

TEST (KnobPaint, PlaceholderDotSitsAtTheValueAngleFivePixelsInFromTheRim)
{
    for (int i = 0; i < 3; ++i)
    {
        HBImageKnob knob;
        knob.setSize (64, 64);
        knob.setValue (values[i]);

        const auto image = snapshot (knob);

        // The dot's centre is 27 pixels from the centre (32 - 5).
        const auto centre = atAngle (64, 64, 27.0f, angles[i]);
        EXPECT_TRUE (closeTo (dot, pixel (image, centre.x, centre.y), 6)) << "value " << values[i];

        for (int j = 0; j < 3; ++j)
            if (j != i)
            {
                const auto elsewhere = atAngle (64, 64, 27.0f, angles[j]);
                EXPECT_TRUE (closeTo (disc, pixel (image, elsewhere.x, elsewhere.y))) << "value " << values[i];
            }

        EXPECT_TRUE (closeTo (disc, pixel (image, 32, 32)));
        EXPECT_EQ (0, pixel (image, 1, 1).getAlpha());
    }
}

TEST (KnobPaint, KnobImageTurnsToTheValueAngleScaledToTheWidth)
{
    for (int i = 0; i < 3; ++i)
    {
        LabelImageKnob knob;
        knob.setSize (64, 64);
        knob.knobImage = pointerKnobImage();
        knob.setValue (values[i]);

        const auto image = snapshot (knob);

        // The bar runs from 3 to 17 pixels below the top at half size: 15 to 29 pixels from the centre.
        for (int j = 0; j < 3; ++j)
        {
            const auto p = atAngle (64, 64, 22.0f, angles[j]);
            if (j == i)
                EXPECT_TRUE (closeTo (juce::Colours::white, pixel (image, p.x, p.y), 6)) << "value " << values[i];
            else
                EXPECT_EQ (0, pixel (image, p.x, p.y).getAlpha()) << "value " << values[i] << " at " << angles[j];
        }
    }
}

TEST (KnobPaint, RotationRangeMovesTheEnds)
{
    HBImageKnob knob;
    knob.setSize (64, 64);
    knob.setRotationRange (juce::MathConstants<float>::halfPi);
    knob.setValue (1.0f);

    EXPECT_FLOAT_EQ (juce::MathConstants<float>::halfPi, knob.valueToAngle (1.0f));
    const auto p = atAngle (64, 64, 27.0f, 90.0f);
    EXPECT_TRUE (closeTo (dot, pixel (snapshot (knob), p.x, p.y), 6));
}
