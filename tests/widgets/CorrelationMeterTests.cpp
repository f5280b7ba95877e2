// The correlation meter on pixels rendered by JUCE: which lamps light for a smoothed value, the
// middle lamp's halves, and a smoothing that lands exactly on its target.

#include "tests/widgets/WidgetTestSupport.h"
#include "widgets/PhaseCorrelation.h"

#include <gtest/gtest.h>

using namespace WidgetTest;

namespace
{
    const juce::Colour lampOff (0xab7a7570);
    const juce::Colour redOn (0x7dbf361c);
    const juce::Colour greenOn (0x6184ff92);
    const juce::Colour middleBase (0xff787a76);

    // The meter as the editor places it: 66 x 66, lamps at x = 8, 11, ..., 56 and y = 29.
    struct Meter
    {
        Meter() { meter.setSize (66, 66); }

        // The colour in the middle of lamp i.
        juce::Colour lamp (const juce::Image& image, int i) const  { return image.getPixelAt (8 + 3 * i, 32); }

        // "-" for an unlit lamp, "r" for a red one, "g" for a green one, "?" for anything else;
        // the middle lamp reads "m".
        std::string lamps() 
        {
            const auto image = snapshot (meter);
            std::string row;

            for (int i = 0; i < PhaseCorrelation::numLeds; ++i)
            {
                const auto c = lamp (image, i);
                row += i == PhaseCorrelation::middle ? 'm'
                     : closeTo (lampOff, c) ? '-'
                     : closeTo (redOn, c)   ? 'r'
                     : closeTo (greenOn, c) ? 'g'
                                            : '?';
            }

            return row;
        }

        PhaseCorrelation meter;
    };
}

TEST (CorrelationMeter, LampsSitInACentredRow)
{
    Meter m;

    for (int i = 0; i < PhaseCorrelation::numLeds; ++i)
        EXPECT_EQ (juce::Rectangle<int> (8 + 3 * i, 29, 2, 7), m.meter.leds[(size_t) i]->getBounds()) << "lamp " << i;

    EXPECT_EQ (50.0f, m.meter.getMidLED().scale);
}

TEST (CorrelationMeter, AJumpToOneLightsTheBarOverThreeCalls)
{
    Meter m;
    EXPECT_EQ ("--------m--------", m.lamps());

    m.meter.setCorrelation (1.0f);
    EXPECT_EQ ("--------mggg-----", m.lamps());
    m.meter.setCorrelation (1.0f);
    EXPECT_EQ ("--------mggggg---", m.lamps());
    m.meter.setCorrelation (1.0f);
    EXPECT_EQ ("--------mgggggggg", m.lamps());
    EXPECT_EQ (1.0f, m.meter.smoothed.current);
}

TEST (CorrelationMeter, BarsForWholeAndHalfValues)
{
    const struct { float value; const char* lamps; } cases[] {
        { -1.0f, "rrrrrrrrm--------" },
        { -0.5f, "----rrrrm--------" },
        { 0.0f,  "--------m--------" },
        { 0.5f,  "--------mgggg----" },
        { 1.0f,  "--------mgggggggg" },
    };

    for (const auto& c : cases)
    {
        Meter m;
        for (int call = 0; call < 3; ++call)
            m.meter.setCorrelation (c.value);

        EXPECT_EQ (c.lamps, m.lamps()) << "value " << c.value;
    }
}

TEST (CorrelationMeter, SmallNegativeValueShowsOnlyTheMiddleLampsLeftHalf)
{
    // -0.03 is lamp roundf (7.76) = 8: no side lamp; the middle lamp's left half is coloured over
    // 0.75 of a pixel.
    Meter m;
    for (int call = 0; call < 3; ++call)
        m.meter.setCorrelation (-0.03f);

    EXPECT_EQ ("--------m--------", m.lamps());

    const auto image = snapshot (m.meter);
    const auto left = image.getPixelAt (32, 32);
    const auto right = image.getPixelAt (33, 32);
    EXPECT_TRUE (closeTo (middleBase, right));
    EXPECT_TRUE (closeTo (middleBase.overlaidWith (redOn.withMultipliedAlpha (0.75f)), left, 3));
    EXPECT_FALSE (closeTo (middleBase, left, 10));
}

TEST (CorrelationMeter, MiddleLampAtZeroShowsItsBaseColourOnly)
{
    Meter m;
    const auto image = snapshot (m.meter);
    EXPECT_TRUE (closeTo (middleBase, image.getPixelAt (32, 32)));
    EXPECT_TRUE (closeTo (middleBase, image.getPixelAt (33, 32)));
}

TEST (CorrelationMeter, ThirdCallLandsExactlyOnTheValue)
{
    // Three float steps miss some targets: 0.3 to 0 would end at 1.5e-8 and leave the middle lamp
    // on the positive side of an exact 0.
    const struct { float from; float to; } cases[] {
        { 0.3f, 0.0f }, { 0.0f, 1.0f }, { 1.0f, -0.7f }, { 0.1f, 0.2f }, { -0.9f, 0.35f }, { 0.7f, 0.0f } };

    for (const auto& c : cases)
    {
        PhaseCorrelation meter;
        meter.setSize (66, 66);

        for (int call = 0; call < 3; ++call)
            meter.setCorrelation (c.from);

        for (int call = 0; call < 3; ++call)
            meter.setCorrelation (c.to);

        EXPECT_EQ (c.to, meter.smoothed.current) << c.from << " to " << c.to;
        EXPECT_EQ (c.to, meter.getMidLED().value) << c.from << " to " << c.to;

        // More calls with the same value change nothing.
        meter.setCorrelation (c.to);
        EXPECT_EQ (c.to, meter.smoothed.current);
    }
}

TEST (CorrelationMeter, ANewValueRestartsFromWhereTheBarIs)
{
    Meter m;
    m.meter.setCorrelation (0.9f);   // 0.3
    m.meter.setCorrelation (-0.6f);  // 0.3 - 0.3 = 0: a new ramp, first step at once
    EXPECT_NEAR (0.0f, m.meter.smoothed.current, 1e-6f);
    m.meter.setCorrelation (-0.6f);
    EXPECT_NEAR (-0.3f, m.meter.smoothed.current, 1e-6f);
    m.meter.setCorrelation (-0.6f);
    EXPECT_EQ (-0.6f, m.meter.smoothed.current);
}
