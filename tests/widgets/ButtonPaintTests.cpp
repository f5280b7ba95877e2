// What the buttons draw in each state, on pixels rendered by JUCE: the state images, their
// opacities and the placeholder looks for missing images.

#include "tests/widgets/WidgetTestSupport.h"
#include "widgets/HBButton.h"
#include "widgets/HBPushButton.h"
#include "widgets/HBSwitchButton.h"
#include "widgets/MonoButton.h"
#include "widgets/PanButton.h"

#include <gtest/gtest.h>

using namespace WidgetTest;

namespace
{
    const juce::Colour red (0xffff0000);
    const juce::Colour green (0xff00ff00);
    const juce::Colour blue (0xff0000ff);
    // The box colour expected at the placeholder's left edge, away from its word.
    const juce::Colour placeholderBox (0xa0222222);

    // Snapshots the component and returns the alpha at its centre, using integer division: 68 x 53
    // samples (34, 26).
    int alphaAtCentre (juce::Component& c)
    {
        const auto image = snapshot (c);
        return pixel (image, c.getWidth() / 2, c.getHeight() / 2).getAlpha();
    }
}

TEST (HBButtonPaint, OpacityAndImageForEachState)
{
    const struct
    {
        const char* state;
        bool enabled, down, useDownImage, hasDisabledImage;
        juce::Colour colour;
        // Per the table: pressing without a down image draws the normal image at 0.8. Disabling
        // without a disabled image draws at 0.3, even over the down image.
        float opacity;
    } cases[] {
        { "up",                              true,  false, false, false, red,   1.0f },
        { "pressed without down image",      true,  true,  false, false, red,   0.8f },
        { "pressed with down image",         true,  true,  true,  false, green, 1.0f },
        { "disabled without disabled image", false, false, false, false, red,   0.3f },
        { "disabled with disabled image",    false, false, false, true,  blue,  1.0f },
        { "disabled and pressed",            false, true,  true,  false, green, 0.3f },
    };

    for (const auto& c : cases)
    {
        HBButton button;
        button.setSize (30, 20);
        // The 4 x 4 sources are scaled to drawSize. Each is one solid colour, so the drawn area is
        // uniform.
        button.setNormalImage (solidImage (4, 4, red));
        button.setDownImage (solidImage (4, 4, green));
        if (c.hasDisabledImage)
            button.setDisabledImage (solidImage (4, 4, blue));
        button.setDrawSize ({ 18.0f, 12.0f });
        button.setUseDownImage (c.useDownImage);
        // The state fields are set directly, since only painting is under test.
        button.enabled = c.enabled;
        button.isDown = c.down;

        const auto image = snapshot (button);
        // Solid images make the centre pixel the state colour with the state's opacity as its
        // alpha.
        const auto expected = c.colour.withAlpha (c.opacity);

        // (15, 10) is the centre of the 30 x 20 button.
        EXPECT_TRUE (closeTo (expected, pixel (image, 15, 10))) << c.state;
        // Drawn at drawSize, centred: (6, 4) to (24, 16).
        EXPECT_EQ (juce::Rectangle<int> (6, 4, 18, 12), opaqueBounds (image, 40)) << c.state;
    }
}

// A normal image exists, but no down image was set while useDownImage is on. Nothing at all is
// drawn: even threshold 0 finds no pixel.
TEST (HBButtonPaint, PressedWithDownImageSetButMissingDrawsNothing)
{
    HBButton button;
    button.setSize (30, 20);
    button.setNormalImage (solidImage (4, 4, red));
    button.setDrawSize ({ 18.0f, 12.0f });
    button.setUseDownImage (true);
    button.isDown = true;

    EXPECT_TRUE (opaqueBounds (snapshot (button), 0).isEmpty());
}

TEST (HBButtonPaint, PlaceholderIsAGreyBoxWithItsWord)
{
    for (const auto caption : { true, false })
    {
        HBButton button;
        button.setSize (60, 24);
        // Switches the placeholder's word on or off; the grey box is drawn either way.
        button.placeholderCaption = caption;

        const auto image = snapshot (button);

        EXPECT_TRUE (closeTo (placeholderBox, pixel (image, 3, 12)));
        // countDifferent counts pixels further than 60 from near-white. Subtracting from the 1440
        // pixels leaves the light ones, which are the word's pixels.
        const auto lightPixels = 60 * 24 - countDifferent (image, { 0, 0, 60, 24 }, juce::Colour (0xf0ffffff), 60);
        if (caption)
            EXPECT_GT (lightPixels, 10);
        else
            EXPECT_EQ (0, lightPixels);

        button.isDown = true;
        // Pressed, the box keeps its grey but is drawn more transparent.
        EXPECT_TRUE (closeTo (juce::Colour (0x80222222), pixel (snapshot (button), 3, 12)));
    }
}

TEST (HBPushButtonPaint, StateImagesAtHalfSizeCentred)
{
    HBPushButton button;
    button.setSize (68, 53);
    // 136 x 80 images are drawn at half size, 68 x 40, to fill the width.
    button.setUpImage (solidImage (136, 80, red));
    button.setDownImage (solidImage (136, 80, green));

    auto image = snapshot (button);
    // 68 x 40 from y = 53 / 2 - 20 = 6.5: whole rows 7 to 45.
    EXPECT_EQ (juce::Rectangle<int> (0, 7, 68, 39), opaqueBounds (image, 200));
    // (34, 26) is the button's centre, inside the drawn rows 7 to 45.
    EXPECT_TRUE (closeTo (red, pixel (image, 34, 26)));

    button.isDown = true;
    image = snapshot (button);
    EXPECT_TRUE (closeTo (green, pixel (image, 34, 26)));
}

TEST (SwitchAndPushButtonPaint, PlaceholderWordShowsTheStateWhenAnImageIsMissing)
{
    // A switch with only one of its two state images, and a push button with one, draw their
    // placeholder; the word differs between the states.
    HBSwitchButton onOnly;
    onOnly.setSize (50, 30);
    // Only the on image is set, so both states fall back to the placeholder.
    onOnly.setOnImage (solidImage (56, 32, red));

    const auto off = snapshot (onOnly);
    onOnly.setOn (true);
    const auto on = snapshot (onOnly);

    EXPECT_TRUE (closeTo (placeholderBox, pixel (off, 2, 15)));
    EXPECT_TRUE (closeTo (placeholderBox, pixel (on, 2, 15)));
    // More than 10 pixels differ from the box colour, so a word is drawn over it.
    EXPECT_GT (countDifferent (off, off.getBounds(), placeholderBox), 10);
    EXPECT_NE (opaqueBounds (off, 230), opaqueBounds (on, 230));     // "Off" and "On" differ in width

    HBPushButton push;
    push.setSize (50, 30);
    // Only the down image is set, so the up state is missing an image and draws the placeholder.
    push.setDownImage (solidImage (56, 32, red));
    const auto up = snapshot (push);
    push.isDown = true;
    const auto down = snapshot (push);
    EXPECT_TRUE (closeTo (placeholderBox, pixel (up, 2, 15)));
    EXPECT_NE (opaqueBounds (up, 230), opaqueBounds (down, 230));
}

TEST (HBSwitchButtonPaint, StateImagesAndPressedOpacity)
{
    // Pressed without a down image keeps the on/off image at 0.8. With a down image, that image is
    // drawn at full opacity.
    const struct { bool on, down, hasDownImage; juce::Colour colour; float opacity; } cases[] {
        { false, false, false, red,   1.0f },
        { true,  false, false, green, 1.0f },
        { true,  true,  false, green, 0.8f },
        { false, true,  false, red,   0.8f },
        { false, true,  true,  blue,  1.0f },
    };

    for (const auto& c : cases)
    {
        PanButton button;
        button.setSize (30, 30);
        // 56 x 32 images at half size are 28 x 16, centred in 30 x 30: x = (30 - 28) / 2 = 1, y =
        // (30 - 16) / 2 = 7.
        button.setOffImage (solidImage (56, 32, red));
        button.setOnImage (solidImage (56, 32, green));
        if (c.hasDownImage)
            button.setDownImage (solidImage (56, 32, blue));
        button.setOn (c.on);
        button.isDown = c.down;

        const auto image = snapshot (button);

        EXPECT_TRUE (closeTo (c.colour.withAlpha (c.opacity), pixel (image, 15, 15)));
        EXPECT_EQ (juce::Rectangle<int> (1, 7, 28, 16), opaqueBounds (image, 40));
    }
}

TEST (MonoButtonPaint, DrawsLikeAPushButton)
{
    MonoButton button;
    button.setSize (68, 53);
    button.setUpImage (solidImage (136, 80, red));
    button.setDownImage (solidImage (136, 80, green));
    button.isDown = true;

    // y = 45 is the last drawn row of a 40-row image centred in 53 rows. Pressed, it shows the
    // down image there.
    EXPECT_TRUE (closeTo (green, pixel (snapshot (button), 34, 45)));
    // The pressed image with a down image present is fully opaque at the centre.
    EXPECT_EQ (255, alphaAtCentre (button));
}
