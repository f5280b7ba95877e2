// The tooltip: its fade counted in timer ticks (the timer callback is driven directly), where it
// goes in its container, and its box on pixels rendered by JUCE.

#include "tests/widgets/WidgetTestSupport.h"
#include "widgets/HBTooltip.h"
#include "widgets/HBTooltipParent.h"

#include <gtest/gtest.h>

using namespace WidgetTest;

namespace
{
    // Being an HBTooltipParent makes this the component the tooltip is placed in, and its 300 x
    // 200 size is the edge that the placement tests clamp to.
    struct Container : juce::Component, HBTooltipParent
    {
        Container() { setSize (300, 200); }
    };

    // A container holding a group at (10, 10) that holds a 40 x 20 target at (100, 80), so the
    // target sits at (110, 90) in the container, its centre at (130, 100).
    struct Scene
    {
        Scene()
        {
            group.setBounds (10, 10, 250, 150);
            container.addAndMakeVisible (group);
            target.setBounds (100, 80, 40, 20);
            group.addAndMakeVisible (target);
        }

        // Only the test without a tooltip parent uses this, as the top-level component.
        juce::Component outer;
        Container container;
        juce::Component group, target;
        // Declared last, so it is destroyed before the components it may sit in.
        HBTooltip tooltip;
    };

    // JUCE keeps a component's alpha as a byte.
    constexpr float alphaStep = 1.0f / 255.0f;

    // Calls the timer callback directly, so each fade step happens without a message loop; zero
    // ticks does nothing.
    void tick (HBTooltip& tooltip, int ticks)
    {
        for (int i = 0; i < ticks; ++i)
            tooltip.timerCallback();
    }

    // With these arguments the box is 50 x 18 and, as the placement cases show, sits 10 pixels
    // from the target.
    void show (Scene& s, int position = 0, juce::Point<float> offset = {})
    {
        s.tooltip.showFor (&s.target, 50, 18, position, juce::Justification::centred, 10.0f, offset);
    }
}

TEST (TooltipFade, FadesInOverTenTicksHoldsFiveAndFadesOutOverTen)
{
    Scene s;
    show (s);
    EXPECT_TRUE (s.tooltip.isTimerRunning());
    EXPECT_EQ (0.0f, s.tooltip.getAlpha());

    // Each tick raises the level by 0.1, and the alpha follows within one byte step.
    for (int i = 1; i <= 10; ++i)
    {
        tick (s.tooltip, 1);
        EXPECT_NEAR (0.1f * (float) i, s.tooltip.fadeLevel, 1e-5f) << "tick " << i;
        EXPECT_NEAR (0.1f * (float) i, s.tooltip.getAlpha(), alphaStep) << "tick " << i;
    }
    EXPECT_EQ (1.0f, s.tooltip.getAlpha());

    // Ten more ticks would give 2.0, but the level stops at 1.5; the part above 1 keeps the alpha
    // at 1 and is what the hold after hide() uses up.
    tick (s.tooltip, 10);
    EXPECT_NEAR (1.5f, s.tooltip.fadeLevel, 1e-6f);
    EXPECT_TRUE (s.tooltip.isTimerRunning());

    s.tooltip.hide();
    // From 1.5, the first five ticks bring the level down to 1.0 while the alpha stays at 1, which
    // is the hold.
    for (int i = 1; i <= 4; ++i)
    {
        tick (s.tooltip, 1);
        EXPECT_EQ (1.0f, s.tooltip.getAlpha()) << "hold tick " << i;
    }
    tick (s.tooltip, 1);
    EXPECT_NEAR (1.0f, s.tooltip.fadeLevel, 1e-5f);

    for (int i = 1; i <= 9; ++i)
    {
        tick (s.tooltip, 1);
        EXPECT_NEAR (1.0f - 0.1f * (float) i, s.tooltip.fadeLevel, 1e-5f) << "fade-out tick " << i;
        EXPECT_NEAR (1.0f - 0.1f * (float) i, s.tooltip.getAlpha(), alphaStep) << "fade-out tick " << i;
    }

    // The last step reaches 0 (or, after float rounding on the way down, the step after it).
    tick (s.tooltip, 1);
    EXPECT_NEAR (0.0f, s.tooltip.fadeLevel, 1e-5f);
    // Float rounding may leave a tiny level after ten steps, so one extra tick is allowed before
    // the timer must have stopped.
    if (s.tooltip.isTimerRunning())
        tick (s.tooltip, 1);
    EXPECT_EQ (0.0f, s.tooltip.getAlpha());
    EXPECT_FALSE (s.tooltip.isTimerRunning());
}

TEST (TooltipFade, ShowingAgainDuringTheFadeOutContinuesUpwards)
{
    Scene s;
    show (s);
    tick (s.tooltip, 15);
    s.tooltip.hide();
    tick (s.tooltip, 8);     // 5 held, 3 fading: 0.7
    EXPECT_NEAR (0.7f, s.tooltip.fadeLevel, 1e-5f);

    // Showing again starts from the current 0.7, not from 0.
    show (s);
    tick (s.tooltip, 1);
    EXPECT_NEAR (0.8f, s.tooltip.fadeLevel, 1e-5f);
    EXPECT_NEAR (0.8f, s.tooltip.getAlpha(), alphaStep);
}

TEST (TooltipFade, DelayWaitsOnAHiddenTooltipButNotOnAPartlyVisibleOne)
{
    Scene s;
    // A delay of 0.5 becomes a countdown of 30 ticks on a tooltip whose level is 0.
    s.tooltip.showAfterDelay (&s.target, 50, 18, 0, juce::Justification::centred, 0.5f, 10.0f, {});
    EXPECT_EQ (30, s.tooltip.fadeCountdown);

    tick (s.tooltip, 30);
    EXPECT_EQ (0.0f, s.tooltip.getAlpha());
    // Tick 31 is the first fade step.
    tick (s.tooltip, 1);
    EXPECT_NEAR (0.1f, s.tooltip.fadeLevel, 1e-6f);

    // Partly visible (fading out): shown again at once.
    s.tooltip.hide();
    tick (s.tooltip, 1);
    EXPECT_EQ (0.0f, s.tooltip.getAlpha());
    tick (s.tooltip, 0);

    // Three ticks give 0.3 and one tick after hide() gives 0.2, so the tooltip is partly visible
    // when the delayed show arrives.
    show (s);
    tick (s.tooltip, 3);
    s.tooltip.hide();
    tick (s.tooltip, 1);
    ASSERT_GT (s.tooltip.fadeLevel, 0.0f);
    s.tooltip.showAfterDelay (&s.target, 50, 18, 0, juce::Justification::centred, 0.5f, 10.0f, {});
    EXPECT_EQ (0, s.tooltip.fadeCountdown);
    const auto before = s.tooltip.fadeLevel;
    tick (s.tooltip, 1);
    EXPECT_NEAR (before + 0.1f, s.tooltip.fadeLevel, 1e-5f);
}

// Hiding during the delay countdown stops the timer after one tick, with nothing ever shown.
TEST (TooltipFade, TimerStopsWhenHiddenBeforeItEverShowed)
{
    Scene s;
    s.tooltip.showAfterDelay (&s.target, 50, 18, 0, juce::Justification::centred, 0.5f, 10.0f, {});
    tick (s.tooltip, 3);
    s.tooltip.hide();
    tick (s.tooltip, 1);

    EXPECT_FALSE (s.tooltip.isTimerRunning());
    EXPECT_EQ (0.0f, s.tooltip.getAlpha());
}

TEST (TooltipPlacement, BesideTheTargetByPosition)
{
    // The target spans (110, 90) to (150, 110). Position 0 centres the box above it: x = 130 - 25
    // = 105, y = 90 - 18 - 10 = 62. Position 1 is to the right at 150 + 10 = 160, with y = 100 - 9
    // = 91. Position 2 is below at 110 + 10 = 120, and 3 is to the left at 110 - 10 - 50 = 50.
    // Positions 4 to 7 pair left or right with above or below, and 8 and the out-of-range -3
    // centre the box on the target.
    const struct { int position; int x, y; } cases[] {
        { 0, 105, 62 }, { 1, 160, 91 }, { 2, 105, 120 }, { 3, 50, 91 }, { 4, 50, 62 },
        { 5, 160, 62 }, { 6, 50, 120 }, { 7, 160, 120 }, { 8, 105, 91 }, { -3, 105, 91 },
    };

    for (const auto& c : cases)
    {
        Scene s;
        show (s, c.position);

        // The parent is the container, not the group holding the target, so the bounds are in
        // container coordinates.
        EXPECT_EQ (&s.container, s.tooltip.getParentComponent());
        EXPECT_EQ (juce::Rectangle<int> (c.x, c.y, 50, 18), s.tooltip.getBounds()) << "position " << c.position;
        EXPECT_TRUE (s.tooltip.isVisible());
    }
}

TEST (TooltipPlacement, OffsetShiftsAndFractionsAreCutOff)
{
    Scene s;
    show (s, 0, { 3.7f, -4.2f });
    EXPECT_EQ (juce::Point<int> (108, 57), s.tooltip.getPosition());     // (108.7, 57.8) truncated
}

TEST (TooltipPlacement, KeptInsideTheContainersEdges)
{
    const struct { juce::Rectangle<int> target; int position; juce::Point<int> expected; } cases[] {
        { { 270, 80, 40, 20 }, 0, { 250, 52 } },      // right edge: ends at the edge (265 wanted)
        { { -10, 80, 40, 20 }, 0, { 0, 52 } },        // left edge: starts at 0 (-15 wanted)
        { { 100, -5, 40, 20 }, 0, { 95, 0 } },        // top edge (-33 wanted)
        { { 100, 160, 40, 20 }, 2, { 95, 182 } },     // bottom edge: ends at the edge (190 wanted)
    };

    for (const auto& c : cases)
    {
        Scene s;
        // The group covers the container from its origin, so the target's bounds are container
        // coordinates and clamping is against 300 x 200. In the first case, 270 + 20 - 25 = 265,
        // and 265 + 50 passes 300, so x becomes 250.
        s.group.setTopLeftPosition (0, 0);
        s.group.setSize (300, 200);
        s.target.setBounds (c.target);
        show (s, c.position);
        EXPECT_EQ (c.expected, s.tooltip.getPosition()) << c.target.toString();
    }
}

TEST (TooltipPlacement, MovesToTheNewTargetsContainerAsTheTopmostChild)
{
    Scene s;
    juce::Component later;
    s.container.addAndMakeVisible (later);
    show (s);
    // The tooltip ends up above the child that was added before it was shown.
    EXPECT_EQ (s.container.getNumChildComponents() - 1, s.container.getIndexOfChildComponent (&s.tooltip));

    // A second container: the tooltip leaves the first.
    Scene other;
    s.tooltip.showFor (&other.target, 50, 18, 0, juce::Justification::centred, 10.0f, {});
    EXPECT_EQ (&other.container, s.tooltip.getParentComponent());
    EXPECT_EQ (-1, s.container.getIndexOfChildComponent (&s.tooltip));
    // other is destroyed before s, so the tooltip is taken out of other's container first.
    other.container.removeChildComponent (&s.tooltip);
}

TEST (TooltipPlacement, WithoutATooltipParentTheTopLevelComponentHoldsIt)
{
    Scene s;
    // outer (top level) > plain (at 20, 30) > group > target: no HBTooltipParent on the way.
    juce::Component plain;
    // plain is not an HBTooltipParent, so the search for a holder goes up to outer.
    plain.setBounds (20, 30, 280, 180);
    s.outer.setSize (400, 300);
    s.outer.addAndMakeVisible (plain);
    s.container.removeChildComponent (&s.group);
    plain.addAndMakeVisible (s.group);

    show (s, 0);

    EXPECT_EQ (&s.outer, s.tooltip.getParentComponent());
    // This is the same place as position 0 in the scene, shifted by plain's (20, 30) because the
    // tooltip is now in outer's coordinates.
    EXPECT_EQ (juce::Point<int> (105 + 20, 62 + 30), s.tooltip.getPosition());
    s.outer.removeChildComponent (&s.tooltip);
}

TEST (TooltipPlacement, NoTargetOnlyResetsTheText)
{
    HBTooltip tooltip;
    tooltip.setText ("old");
    // A null target clears the text, marks the tooltip showing and keeps the justification, but
    // gives it no parent and starts no timer.
    tooltip.showFor (nullptr, 50, 18, 0, juce::Justification::centredLeft, 10.0f, {});

    EXPECT_TRUE (tooltip.text.isEmpty());
    EXPECT_TRUE (tooltip.showing);
    EXPECT_EQ (nullptr, tooltip.getParentComponent());
    EXPECT_FALSE (tooltip.isTimerRunning());
    EXPECT_EQ (juce::Justification::centredLeft, tooltip.justification);
}

// Both flags being false means clicks pass through the tooltip to the widgets under it.
TEST (TooltipPlacement, NeverTakesTheMouse)
{
    HBTooltip tooltip;
    bool self = true, children = true;
    tooltip.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
}

namespace
{
    // Calls paint() directly into a transparent image of the tooltip's size, so the component's
    // fade alpha plays no part.
    juce::Image paintTooltip (HBTooltip& tooltip)
    {
        juce::Image image (juce::Image::ARGB, tooltip.getWidth(), tooltip.getHeight(), true);
        juce::Graphics g (image);
        tooltip.paint (g);
        return image;
    }
}

TEST (TooltipBox, RoundedBodyInsideABorderRing)
{
    HBTooltip tooltip;
    tooltip.setSize (50, 18);
    tooltip.fillColour = 0xff00ff00;
    tooltip.borderColour = 0xffff0000;
    tooltip.borderWidth = 2.0f;
    tooltip.cornerRadius = 4.0f;

    const auto image = paintTooltip (tooltip);

    // (0, 0) lies outside the 4-pixel rounding, (25, 0) lies on the 2-pixel ring, and (5, 9) lies
    // well inside it.
    EXPECT_EQ (0, pixel (image, 0, 0).getAlpha());                            // rounded corner
    EXPECT_TRUE (closeTo (juce::Colour (0xffff0000), pixel (image, 25, 0)));  // border ring
    EXPECT_TRUE (closeTo (juce::Colour (0xff00ff00), pixel (image, 5, 9)));   // body
}

TEST (TooltipBox, ZeroCornerRadiusDrawsASquareBoxWithAOnePixelOutline)
{
    HBTooltip tooltip;
    tooltip.setSize (50, 18);
    tooltip.fillColour = 0xff00ff00;
    tooltip.borderColour = 0xffff0000;
    tooltip.borderWidth = 4.0f;
    tooltip.cornerRadius = 0.0f;

    const auto image = paintTooltip (tooltip);

    // With a zero radius the outline is one pixel wide whatever borderWidth says: (3, 9) would be
    // border if the outline were 4 pixels, yet it is body.
    for (const auto p : { juce::Point<int> (0, 0), { 49, 0 }, { 0, 17 }, { 49, 17 }, { 25, 0 }, { 0, 9 } })
        EXPECT_TRUE (closeTo (juce::Colour (0xffff0000), pixel (image, p.x, p.y))) << p.toString();

    for (const auto p : { juce::Point<int> (1, 1), { 48, 16 }, { 3, 9 } })
        EXPECT_TRUE (closeTo (juce::Colour (0xff00ff00), pixel (image, p.x, p.y))) << p.toString();
}

TEST (TooltipBox, TextIsDrawnWithTheJustificationAndMeasuredRoundedUp)
{
    HBTooltip tooltip;
    tooltip.setSize (98, 18);
    tooltip.font = juce::Font (14.0f);
    tooltip.textColour = 0xff000000;
    tooltip.fillColour = 0xffffffff;
    // The border matches the fill, so only the text is dark.
    tooltip.borderColour = 0xffffffff;
    tooltip.setText ("50% (2.95 kHz)");

    const auto width = tooltip.getTextWidth (tooltip.text);
    // The width is the font's measured string width, rounded up.
    EXPECT_EQ ((int) std::ceil (juce::Font (14.0f).getStringWidthFloat (tooltip.text)), width);

    tooltip.justification = juce::Justification::centredLeft;
    const auto left = paintTooltip (tooltip);
    tooltip.justification = juce::Justification::centredRight;
    const auto right = paintTooltip (tooltip);

    // Returns the half-open range of columns that hold any pixel darker than half brightness.
    const auto darkBounds = [] (const juce::Image& image)
    {
        int first = image.getWidth(), last = -1;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getBrightness() < 0.5f)
                    first = juce::jmin (first, x), last = juce::jmax (last, x);
        return juce::Range<int> (first, last + 1);
    };

    // Left-justified text starts within 4 pixels of the left edge, and right-justified text ends
    // past 94 of the 98. The dark span is within 3 pixels of the measured width.
    EXPECT_LT (darkBounds (left).getStart(), 4);
    EXPECT_GT (darkBounds (right).getEnd(), 94);
    EXPECT_NEAR (width, darkBounds (left).getLength(), 3);
}
