// The radar pan knob on pixels rendered by JUCE (the thumb on its circle, the readouts, the ring
// colours and the fading far side), under the mouse through JUCE's own dispatch (grabbing the
// thumb, dragging it through the gap at the bottom), and its repaints when nothing moves.

#include "tests/support/MouseDriver.h"
#include "tests/widgets/RecordingDelegates.h"
#include "tests/widgets/WidgetTestSupport.h"
#include "widgets/VirlaKnob.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace WidgetTest;

namespace
{
    constexpr int radarSize = 300;
    constexpr float editorRange = 2.0420351f;

    const juce::Colour thumbColour (0xffff0000);
    const juce::Colour ringOn (0xffd69c55);
    const juce::Colour ringOff (0x45000000);

    // A 40 x 40 thumb image (drawn at 20 x 20), pure red, so its pixels are easy to find.
    juce::Image thumbImage()
    {
        return solidImage (40, 40, thumbColour);
    }

    // The radar as the editor sets it up: 300 x 300, range 117 degrees, sensitivity 0.8.
    void setUpRadar (VirlaKnob& radar, float value, bool withThumb = true)
    {
        radar.setSize (radarSize, radarSize);
        radar.rotationRange = editorRange;
        radar.dragSensitivity = 0.8f;
        radar.setParameterIndex (0);
        if (withThumb)
            radar.knobImage = thumbImage();
        radar.setValue (value);
    }

    // The centre of the thumb's red pixels.
    juce::Point<float> redCentre (const juce::Image& image)
    {
        double sx = 0, sy = 0;
        int n = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (const auto c = image.getPixelAt (x, y); c.getRed() > 200 && c.getGreen() < 60 && c.getAlpha() > 200)
                {
                    sx += x + 0.5;
                    sy += y + 0.5;
                    ++n;
                }

        return n == 0 ? juce::Point<float>() : juce::Point<float> ((float) (sx / n), (float) (sy / n));
    }

    // The pixel on ring i's arc at `degrees` clockwise from 12 o'clock (the stroke is 2 pixels wide,
    // centred on the radius: the pixel just inside the radius is fully covered).
    juce::Colour ringPixel (const juce::Image& image, int ring, float degrees)
    {
        const auto radius = (float) radarSize / 2.0f - VirlaKnob::ringInset (ring) - 0.5f;
        const auto a = juce::degreesToRadians (degrees);
        return image.getPixelAt ((int) std::floor (150.0f + radius * std::sin (a)),
                                 (int) std::floor (150.0f - radius * std::cos (a)));
    }

    // Paints three times, so every ring has finished its glide, and returns the last picture.
    juce::Image settledSnapshot (VirlaKnob& radar)
    {
        snapshot (radar);
        snapshot (radar);
        return snapshot (radar);
    }

    // What the readout text looks like drawn alone in the readout's box, in the knob's font.
    juce::Image readoutAlone (const VirlaKnob& radar, const juce::String& text, juce::Rectangle<float> box)
    {
        juce::Image image (juce::Image::ARGB, radarSize, radarSize, true);
        juce::Graphics g (image);
        g.setFont (radar.valueFont);
        g.setColour (juce::Colour (0x9ec8c1b9));
        g.drawText (text, box, juce::Justification::centred, true);
        return image;
    }

    bool sameInBox (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> box)
    {
        for (int y = box.getY(); y < box.getBottom(); ++y)
            for (int x = box.getX(); x < box.getRight(); ++x)
                if (! closeTo (a.getPixelAt (x, y), b.getPixelAt (x, y), 1))
                    return false;

        return true;
    }

    const juce::Rectangle<float> leftBox (13.0f, 255.0f, 42.0f, 12.0f);
    const juce::Rectangle<float> rightBox (245.0f, 255.0f, 42.0f, 12.0f);
}

TEST (PanKnobPaint, ThumbCentreRidesOnItsCircle)
{
    // The thumb (40 pixels wide, drawn at 20) has its centre 140 pixels from the middle, at
    // -117, -58.5, 0 and +117 degrees from 12 o'clock for the values 0, 0.25, 0.5 and 1.
    const struct { float value; float degrees; } cases[] { { 0.0f, -117.0f }, { 0.25f, -58.5f }, { 0.5f, 0.0f }, { 1.0f, 117.0f } };

    for (const auto& c : cases)
    {
        VirlaKnob radar;
        setUpRadar (radar, c.value);

        const auto centre = redCentre (snapshot (radar));
        const auto a = juce::degreesToRadians (c.degrees);
        EXPECT_NEAR (150.0f + 140.0f * std::sin (a), centre.x, 0.6f) << "value " << c.value;
        EXPECT_NEAR (150.0f - 140.0f * std::cos (a), centre.y, 0.6f) << "value " << c.value;
    }
}

TEST (PanKnobPaint, WithoutAThumbImageAPlaceholderShowsWhereTheThumbIs)
{
    VirlaKnob radar;
    setUpRadar (radar, 0.25f, false);
    const auto image = snapshot (radar);

    // The placeholder's light dot sits where the thumb's centre would be (the readouts, lower
    // down, are left out).
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < radarSize; ++x)
            if (image.getPixelAt (x, y).getBrightness() > 0.8f)
            {
                sx += x + 0.5;
                sy += y + 0.5;
                ++n;
            }

    ASSERT_GT (n, 0);
    const auto a = juce::degreesToRadians (-58.5f);
    EXPECT_NEAR (150.0f + 140.0f * std::sin (a), sx / n, 0.6);
    EXPECT_NEAR (150.0f - 140.0f * std::cos (a), sy / n, 0.6);
}

TEST (PanKnobPaint, ReadoutsSayHowFarLeftAndHowFarRight)
{
    const struct { float value; const char* left; const char* right; } cases[] {
        { 0.5f, "0", "0" }, { 0.25f, "50", "0" }, { 0.0f, "100", "0" }, { 0.75f, "0", "50" }, { 1.0f, "0", "100" } };

    for (const auto& c : cases)
    {
        VirlaKnob radar;
        setUpRadar (radar, c.value, false);
        const auto image = snapshot (radar);

        EXPECT_TRUE (sameInBox (image, readoutAlone (radar, c.left, leftBox), leftBox.toNearestInt()))
            << "value " << c.value << ": left should read " << c.left;
        EXPECT_TRUE (sameInBox (image, readoutAlone (radar, c.right, rightBox), rightBox.toNearestInt()))
            << "value " << c.value << ": right should read " << c.right;
    }

    // The comparison tells the texts apart.
    VirlaKnob radar;
    setUpRadar (radar, 0.25f, false);
    EXPECT_FALSE (sameInBox (snapshot (radar), readoutAlone (radar, "0", leftBox), leftBox.toNearestInt()));
}

TEST (PanKnobPaint, RingsLightFromTheInsideOutWithTheLevel)
{
    VirlaKnob radar;
    setUpRadar (radar, 0.5f, false);

    // -57.14 dB: the innermost ring fully on, the next one off (on both sides).
    radar.updateLevels (-57.14f, -57.14f);
    auto image = settledSnapshot (radar);

    for (const auto degrees : { -90.0f, 90.0f })
    {
        EXPECT_TRUE (closeTo (ringOn, ringPixel (image, 0, degrees))) << degrees;
        EXPECT_TRUE (closeTo (ringOff, ringPixel (image, 1, degrees))) << degrees;
    }

    // -100 dB: every ring off.
    radar.updateLevels (-100.0f, -100.0f);
    image = settledSnapshot (radar);

    for (int ring = 0; ring < 6; ++ring)
        for (const auto degrees : { -90.0f, 90.0f })
            EXPECT_TRUE (closeTo (ringOff, ringPixel (image, ring, degrees))) << "ring " << ring << " at " << degrees;

    // +0.5 dB: all six on, the outermost one (fully lit from +0.49 dB) red.
    radar.updateLevels (0.5f, 0.5f);
    image = settledSnapshot (radar);

    for (int ring = 0; ring < 5; ++ring)
        EXPECT_TRUE (closeTo (ringOn, ringPixel (image, ring, -90.0f))) << "ring " << ring;
    EXPECT_TRUE (closeTo (juce::Colour (0xffbf361c), ringPixel (image, 5, -90.0f)));
}

TEST (PanKnobPaint, RingsGlideOverThreePaints)
{
    VirlaKnob radar;
    setUpRadar (radar, 0.5f, false);
    radar.updateLevels (0.0f, 0.0f);

    // The innermost ring goes from off to on in thirds.
    for (int paint = 1; paint <= 3; ++paint)
    {
        const auto expected = ringOff.interpolatedWith (ringOn, (float) paint / 3.0f);
        EXPECT_TRUE (closeTo (expected, ringPixel (snapshot (radar), 0, -90.0f), 3)) << "paint " << paint;
    }
}

TEST (PanKnobPaint, SideAwayFromTheSoundFades)
{
    // At 0.25 the right side is drawn at alpha (0.3 + 0.4)^2 = 0.49; the left side stays at 1.
    VirlaKnob radar;
    setUpRadar (radar, 0.25f, false);
    radar.updateLevels (0.0f, 0.0f);
    const auto image = settledSnapshot (radar);

    EXPECT_TRUE (closeTo (ringOn, ringPixel (image, 0, -90.0f)));
    EXPECT_TRUE (closeTo (ringOn.withAlpha (0.49f), ringPixel (image, 0, 90.0f)));
    EXPECT_NEAR (0.49f, radar.rightMeter.alpha, 1e-6f);
    EXPECT_EQ (1.0f, radar.leftMeter.alpha);

    // Each side spans from 140.4 degrees to the thumb: at 0.25 the right side starts at +58.5.
    EXPECT_NEAR (juce::degreesToRadians (58.5f), radar.rightMeter.startAngle, 1e-4f);
    EXPECT_NEAR (-juce::degreesToRadians (140.4f), radar.leftMeter.startAngle, 1e-4f);
    EXPECT_NEAR (-juce::degreesToRadians (58.5f), radar.leftMeter.endAngle, 1e-4f);
}

TEST (PanKnobPaint, CentredBothSidesFullyOpaqueUpToTwelveOClock)
{
    VirlaKnob radar;
    setUpRadar (radar, 0.5f, false);
    radar.updateLevels (0.0f, 0.0f);
    const auto image = settledSnapshot (radar);

    EXPECT_EQ (1.0f, radar.leftMeter.alpha);
    EXPECT_EQ (1.0f, radar.rightMeter.alpha);
    EXPECT_EQ (0.0f, radar.leftMeter.endAngle);
    EXPECT_EQ (0.0f, radar.rightMeter.startAngle);

    // Lit just beside 12 o'clock on both sides, dark beyond 140.4 degrees.
    EXPECT_TRUE (closeTo (ringOn, ringPixel (image, 3, -5.0f)));
    EXPECT_TRUE (closeTo (ringOn, ringPixel (image, 3, 5.0f)));
    EXPECT_EQ (0, ringPixel (image, 3, 150.0f).getAlpha());
    EXPECT_EQ (0, ringPixel (image, 3, -150.0f).getAlpha());
}

namespace
{
    // The radar in a window, for the mouse.
    struct RadarStage : juce::Component
    {
        explicit RadarStage (float value)
        {
            setSize (400, 400);
            setUpRadar (radar, value);
            radar.setTopLeftPosition (50, 50);
            radar.setDelegate (&delegate);
            addAndMakeVisible (radar);
        }

        juce::Point<float> at (float x, float y) const { return { 50.0f + x, 50.0f + y }; }

        VirlaKnob radar;
        RecordingParameterDelegate delegate;
    };
}

TEST (PanKnobMouse, PressNearTheThumbGrabsItFurtherAwayStartsAVerticalDrag)
{
    // At 0.5 the thumb's square is (140, 0, 20, 20). A press 9 pixels right of it grabs the thumb,
    // 11 pixels right does not. Then a drag to (250, 50) either puts the thumb at the pointer's
    // angle (45 degrees) or moves the value by the vertical distance only.
    const struct { float x; bool grabs; float expected; } cases[] {
        { 169.0f, true, (juce::MathConstants<float>::pi / 4.0f + editorRange) / (2.0f * editorRange) },
        { 171.0f, false, 0.5f - 40.0f * 0.8f / 300.0f },
    };

    for (const auto& c : cases)
    {
        RadarStage stage (0.5f);
        const DesktopWindow window (stage);
        MouseDriver mouse (stage);

        mouse.waitPastDoubleClickInterval();
        mouse.press (stage.at (c.x, 10.0f));
        EXPECT_EQ (c.grabs ? 1 : 0, stage.radar.grabbingThumb) << "press at x " << c.x;

        mouse.drag (stage.at (250.0f, 50.0f));
        mouse.release (stage.at (250.0f, 50.0f));

        EXPECT_NEAR (c.expected, stage.radar.getValue(), 1e-4f) << "press at x " << c.x;
        EXPECT_EQ ((std::vector<std::string> { "start 0", "change 0", "end 0" }), stage.delegate.gestures());
    }
}

TEST (PanKnobMouse, ThumbDraggedThroughTheBottomStaysAtTheEndItReached)
{
    RadarStage stage (0.0f);
    const DesktopWindow window (stage);
    MouseDriver mouse (stage);

    // The thumb at value 0 sits at -117 degrees; grab it there and go round through the bottom
    // of the circle to the lower right.
    const auto grab = juce::Point<float> (150.0f + 140.0f * std::sin (-2.0420351f), 150.0f - 140.0f * std::cos (-2.0420351f));
    mouse.waitPastDoubleClickInterval();
    mouse.press (stage.at (grab.x, grab.y));
    ASSERT_EQ (1, stage.radar.grabbingThumb);

    for (const auto degrees : { -140.0f, -170.0f, 180.0f, 160.0f, 140.0f, 125.0f })
    {
        const auto a = juce::degreesToRadians (degrees);
        mouse.drag (stage.at (150.0f + 140.0f * std::sin (a), 150.0f - 140.0f * std::cos (a)));
        EXPECT_EQ (0.0f, stage.radar.getValue()) << "pointer at " << degrees;
    }

    // Coming back up the left side moves it again.
    mouse.drag (stage.at (10.0f, 150.0f));
    EXPECT_NEAR ((editorRange - juce::MathConstants<float>::halfPi) / (2.0f * editorRange), stage.radar.getValue(), 1e-4f);
    mouse.release (stage.at (10.0f, 150.0f));
}

namespace
{
    struct CountingRadar : VirlaKnob
    {
        void paint (juce::Graphics& g) override
        {
            ++paints;
            VirlaKnob::paint (g);
        }

        int paints = 0;
    };

    // What the editor does on every 16 ms poll: new levels in, then the screen catches up.
    void poll (CountingRadar& radar, float leftDb, float rightDb)
    {
        radar.updateLevels (leftDb, rightDb);
        pumpMessages (20);
    }

    bool ringsSettled (const VirlaKnob& radar)
    {
        for (const auto* side : { &radar.leftMeter, &radar.rightMeter })
            for (const auto& ring : side->rings)
                if (ring.smoothed.isGliding() || ring.smoothed.current != ring.proportionFor (side->levelDb))
                    return false;

        return true;
    }
}

TEST (PanKnobRepaint, NothingIsRepaintedWhileNothingMoves)
{
    CountingRadar radar;
    setUpRadar (radar, 0.5f, false);
    const DesktopWindow window (radar);

    for (int i = 0; i < 5; ++i)
        poll (radar, -100.0f, -100.0f);

    radar.paints = 0;

    for (int i = 0; i < 10; ++i)
        poll (radar, -100.0f, -100.0f);

    EXPECT_EQ (0, radar.paints);

    // Levels that move below the lowest ring change nothing visible either.
    poll (radar, -90.0f, -80.0f);
    poll (radar, -91.0f, -81.0f);
    EXPECT_EQ (0, radar.paints);
}

TEST (PanKnobRepaint, RingsKeepRepaintingUntilTheirGlideIsComplete)
{
    CountingRadar radar;
    setUpRadar (radar, 0.5f, false);
    const DesktopWindow window (radar);
    poll (radar, -100.0f, -100.0f);

    // A burst, then the editor's peak hold falling by 1 dB per poll to the floor: every poll
    // that leaves a ring on its way is followed by a paint, and the rings end exactly at rest.
    radar.paints = 0;
    auto level = -10.0f;
    poll (radar, level, level);

    for (int i = 0; i < 100; ++i)
    {
        level = juce::jmax (-100.0f, level - 1.0f);
        poll (radar, level, level);
    }

    EXPECT_GT (radar.paints, 3);
    EXPECT_TRUE (ringsSettled (radar));
    EXPECT_FALSE (radar.ringsNeedRepaint());

    // A single level step, then no more changes: exactly the three paints of the glide.
    radar.paints = 0;
    poll (radar, -20.0f, -20.0f);
    for (int i = 0; i < 6; ++i)
        poll (radar, -20.0f, -20.0f);

    EXPECT_EQ (3, radar.paints);
    EXPECT_TRUE (ringsSettled (radar));
}
