// The editor's component tree, where every widget sits and paints, a window larger than the
// design area, the editor without an asset archive, and what the first poll shows before the
// window does. Pictures of the editor at 100 % and 150 % and without an archive go into the build
// folder (tests/editor/screenshots).

#include "tests/editor/EditorTestSupport.h"

#include <gtest/gtest.h>

using namespace EditorTest;

namespace
{
    using EditorLayout = ::testing::Test;

    // Every widget of the design area, with its name for messages.
    std::vector<std::pair<juce::Component*, const char*>> widgetsOf (ToviAudioProcessorEditor& e)
    {
        return { { &e.correlationMeter, "correlation meter" }, { &e.panKnob, "pan knob" }, { &e.sizeKnob, "size knob" },
                 { &e.rolloffKnob, "rolloff knob" }, { &e.crossoverKnob, "crossover knob" },
                 { &e.panLockButton, "pan lock" }, { &e.monoButton, "mono button" },
                 { &e.presetController.view.presetBar, "preset bar" }, { &e.zoom.button, "zoom button" } };
    }

    juce::Rectangle<int> inEditor (ToviAudioProcessorEditor& editor, juce::Component& c)
    {
        return editor.getLocalArea (&c, c.getLocalBounds());
    }
}

TEST_F (EditorLayout, ComponentTreeAndPlaces)
{
    EditorWorld world;
    auto& editor = world.open();

    ASSERT_EQ (juce::Rectangle<int> (0, 0, 600, 335), editor.getBounds());
    EXPECT_EQ ((juce::Array<juce::Component*> { &editor.content, &editor.zoom.button }), editor.getChildren());
    EXPECT_EQ ((juce::Array<juce::Component*> { &editor.correlationMeter, &editor.panKnob, &editor.sizeKnob,
                                                &editor.rolloffKnob, &editor.crossoverKnob, &editor.panLockButton,
                                                &editor.monoButton, &editor.presetController.view.presetBar }),
               editor.content.getChildren());

    for (auto [widget, name] : widgetsOf (editor))
        EXPECT_TRUE (widget->isVisible()) << name;

    // In the design area; the pan knob's place comes from the 552-pixel centre picture.
    const struct { juce::Component* c; juce::Rectangle<int> bounds; } places[] {
        { &editor.content, { 0, 0, 600, 335 } },
        { &editor.panKnob, { 150, 29, 300, 300 } },
        { &editor.correlationMeter, { 506, 210, 66, 66 } },
        { &editor.sizeKnob, { 32, 96, 64, 64 } },
        { &editor.rolloffKnob, { 509, 96, 64, 64 } },
        { &editor.crossoverKnob, { 32, 214, 64, 64 } },
        { &editor.presetController.view.presetBar, { 432, 0, 158, 28 } },
        { &editor.panLockButton, { 560, 39, 30, 30 } },
        { &editor.monoButton, { 266, 263, 68, 53 } },
        { &editor.presetController.view, { 278, 5, 322, 325 } },
        { &editor.zoom.button, { 14, 66, 18, 18 } },
        { &editor.zoom.list, { 14, 86, 80, 156 } },
    };

    for (const auto& place : places)
        EXPECT_EQ (place.bounds, place.c->getBounds()) << place.c->getTitle() << " " << place.c->getName();

    // The knobs are bound to their parameters and named after them (for screen readers, which see
    // a window's components).
    world.show();
    const struct { HBParameterComponent* knob; int index; const char* title; } knobs[] {
        { &editor.panKnob, 0, "Pan" }, { &editor.rolloffKnob, 1, "Rolloff" },
        { &editor.sizeKnob, 2, "Size" }, { &editor.crossoverKnob, 3, "Crossover Freq" },
    };

    for (const auto& k : knobs)
    {
        EXPECT_EQ (k.index, k.knob->getParameterIndex());
        EXPECT_EQ (&editor, dynamic_cast<ToviAudioProcessorEditor*> (k.knob->delegate));
        ASSERT_NE (nullptr, k.knob->getAccessibilityHandler());
        EXPECT_EQ (juce::String (k.title), k.knob->getAccessibilityHandler()->getTitle());
    }
}

TEST_F (EditorLayout, EveryWidgetPaintsInsideItsPlace)
{
    EditorWorld world;
    auto& editor = world.open();
    const auto whole = world.snapshot();

    for (auto [widget, name] : widgetsOf (editor))
    {
        // What the widget paints itself (the background keeps its static artwork meanwhile).
        widget->setVisible (false);
        const auto changed = differenceBounds (whole, world.snapshot(), 0);
        widget->setVisible (true);

        EXPECT_FALSE (changed.isEmpty()) << name << " paints nothing";
        EXPECT_TRUE (inEditor (editor, *widget).contains (changed))
            << name << " paints at " << changed.toString() << ", outside " << inEditor (editor, *widget).toString();
    }
}

TEST_F (EditorLayout, StaticArtworkIsDrawnAroundItsWidget)
{
    // The background holds each widget's static artwork: knob marks and captions, the meter's
    // disc and caption, the pan lock's caption to its left.
    EditorWorld world;
    auto& editor = world.open();

    const struct { juce::Component* widget; const char* name; bool captionOnTheLeft; } elements[] {
        { &editor.sizeKnob, "size knob", false }, { &editor.rolloffKnob, "rolloff knob", false },
        { &editor.crossoverKnob, "crossover knob", false }, { &editor.correlationMeter, "correlation meter", false },
        { &editor.panLockButton, "pan lock", true },
    };

    for (const auto& element : elements)
    {
        element.widget->setVisible (false);
        const auto withArtwork = world.snapshot();
        editor.resized();
        const auto changed = differenceBounds (withArtwork, world.snapshot(), 0);
        element.widget->setVisible (true);
        editor.resized();

        const auto place = inEditor (editor, *element.widget);
        ASSERT_FALSE (changed.isEmpty()) << element.name;

        if (element.captionOnTheLeft)
        {
            EXPECT_LE (changed.getRight(), place.getX() + 1) << element.name << ": " << changed.toString();
            EXPECT_TRUE (changed.getY() < place.getBottom() && changed.getBottom() > place.getY()) << element.name;
        }
        else
        {
            EXPECT_TRUE (changed.contains (place.getCentre())) << element.name << ": " << changed.toString();
            EXPECT_GT (changed.getBottom(), place.getBottom()) << element.name << " has no caption below";
        }
    }
}

TEST_F (EditorLayout, ALargerWindowKeepsTheDesignAreaCentred)
{
    EditorWorld world;
    auto& editor = world.open();

    // (The zoom button stays at the window's edge; it is left out of the pictures compared.)
    editor.zoom.button.setVisible (false);
    const auto designArea = world.snapshot();

    // A host that rounds a scaled size up by a pixel, and a window much larger than the design.
    const struct { int width, height; juce::Point<int> corner; } sizes[] {
        { 600, 336, { 0, 0 } }, { 601, 336, { 0, 0 } }, { 800, 500, { 100, 82 } }, { 799, 499, { 99, 82 } },
    };

    for (const auto& size : sizes)
    {
        editor.setSize (size.width, size.height);
        const auto corner = size.corner;

        EXPECT_EQ (juce::Rectangle<int> (600, 335) + corner, editor.content.getBounds());
        EXPECT_EQ (juce::Rectangle<int> (278, 5, 322, 325) + corner, editor.presetController.view.getBounds());
        EXPECT_EQ (juce::Rectangle<int> (14, 66, 18, 18), editor.zoom.button.getBounds());
        EXPECT_EQ (juce::Rectangle<int> (14, 86, 80, 156), editor.zoom.list.getBounds());

        // The design area looks as it did (the artwork on the same whole pixels as the widgets;
        // only the outermost column and row, resampled at the image's edge in the 600 x 335
        // window, may differ by a shade), with the editor's own colour around it.
        const auto larger = world.snapshot();
        const auto middle = larger.getClippedImage (juce::Rectangle<int> (600, 335) + corner).createCopy();
        EXPECT_EQ (juce::Rectangle<int>(), differenceBounds (designArea, middle, 3)) << size.width << " x " << size.height;

        if (corner.x > 0)
        {
            EXPECT_EQ (juce::Colour (0xff1a262a), larger.getPixelAt (corner.x / 2, 250));
            EXPECT_EQ (juce::Colour (0xff1a262a), larger.getPixelAt (size.width - 5, 40));
            EXPECT_EQ (juce::Colour (0xff1a262a), larger.getPixelAt (400, size.height - 3));
        }
    }

    editor.setSize (800, 500);
    editor.zoom.button.setVisible (true);

    // The browser opens over the centred design area; its backdrop covers the whole window.
    world.show();
    world.mouse->click (world.inWindow ({ 511.0f, 14.0f }));
    ASSERT_TRUE (editor.presetController.view.isOpen());
    EXPECT_EQ (juce::Rectangle<int> (378, 87, 322, 325), editor.presetController.view.getBounds());
    EXPECT_EQ (editor.getLocalBounds(), editor.presetController.view.backdrop.getBounds());
}

TEST_F (EditorLayout, WithoutAnArchiveEverythingShowsItsPlaceholders)
{
    const TempFolder emptyMachineData;
    const ScopedEnvironment noArchive ("XDG_DATA_DIRS", emptyMachineData.path().getFullPathName());

    EditorWorld world (false);
    auto& editor = world.open();
    EXPECT_FALSE (editor.assets.isOpen());

    // The same tree; the pan knob has no centre picture to take its size from.
    EXPECT_EQ (8, editor.content.getNumChildComponents());
    EXPECT_EQ (juce::Rectangle<int> (288, 167, 24, 24), editor.panKnob.getBounds());
    EXPECT_EQ (juce::Rectangle<int> (266, 263, 68, 53), editor.monoButton.getBounds());

    const auto picture = world.snapshot();
    writePng (picture, "screenshots/editor-no-archive.png");

    // Every widget draws its plain look: something other than the editor's colour over most of
    // the buttons' boxes and in the middle of each knob's disc.
    const juce::Colour fill (0xff1a262a);
    for (auto* button : std::initializer_list<juce::Component*> { &editor.monoButton, &editor.panLockButton, &editor.zoom.button })
    {
        const auto area = editor.getLocalArea (button, button->getLocalBounds());
        int different = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                different += picture.getPixelAt (x, y) != fill ? 1 : 0;
        EXPECT_GT (different, area.getWidth() * area.getHeight() / 2) << button->getTitle();
    }

    for (auto* knob : std::initializer_list<juce::Component*> { &editor.sizeKnob, &editor.rolloffKnob, &editor.crossoverKnob })
    {
        const auto centre = editor.getLocalArea (knob, knob->getLocalBounds()).getCentre();
        EXPECT_NE (fill, picture.getPixelAt (centre.x + 8, centre.y + 8)) << knob->getTitle();
    }

    // And it works: a drag turns a knob, the browser opens and closes, polls run.
    auto& mouse = world.show();
    const auto before = world.processor.getParameters()[2]->getValue();
    mouse.press (world.centreOf (editor.sizeKnob));
    mouse.drag (world.centreOf (editor.sizeKnob) - juce::Point<float> (0.0f, 20.0f));
    mouse.release (world.centreOf (editor.sizeKnob) - juce::Point<float> (0.0f, 20.0f));
    EXPECT_GT (world.processor.getParameters()[2]->getValue(), before);

    mouse.click (world.centreOf (editor.presetController.view.presetBar));
    EXPECT_TRUE (editor.presetController.view.isOpen());
    mouse.click (world.inWindow ({ 100.0f, 300.0f }));
    EXPECT_FALSE (editor.presetController.view.isOpen());

    for (int poll = 0; poll < 10; ++poll)
        editor.timerCallback();
}

TEST_F (EditorLayout, TheFirstPollHappensBeforeTheWindowShows)
{
    EditorWorld world;
    auto& p = world.processor;
    const float values[] { 0.2f, 0.7f, 0.9f, 0.1f };
    for (int i = 0; i < 4; ++i)
        p.getParameters()[i]->setValueNotifyingHost (values[i]);
    p.panLock = false;
    p.peakLeft = 0.5f;
    p.peakRight = 0.25f;
    p.lastProcessTimeMs = juce::Time::currentTimeMillis();

    auto& editor = world.open();
    ASSERT_FALSE (world.window->isOnDesktop());

    EXPECT_FLOAT_EQ (0.2f, editor.panKnob.getValue());
    EXPECT_FLOAT_EQ (0.7f, editor.rolloffKnob.getValue());
    EXPECT_FLOAT_EQ (0.9f, editor.sizeKnob.getValue());
    EXPECT_FLOAT_EQ (0.1f, editor.crossoverKnob.getValue());
    EXPECT_FALSE (editor.panLockButton.isOn);

    // The peaks were taken and shown; the meter is in its middle state with every lamp off.
    EXPECT_EQ (0.0f, p.peakLeft.load());
    EXPECT_EQ (0.0f, p.peakRight.load());
    EXPECT_NEAR (-6.02f, editor.panKnob.leftMeter.levelDb, 0.01f);
    EXPECT_NEAR (-12.04f, editor.panKnob.rightMeter.levelDb, 0.01f);
    for (const auto& lamp : editor.correlationMeter.leds)
        EXPECT_FALSE (lamp->isOn);
}

TEST_F (EditorLayout, ScreenshotsAtOneHundredAndOneHundredFiftyPercent)
{
    EditorWorld world;
    world.open();

    const auto atOneHundred = world.snapshot (1.0f);
    const auto atOneHundredFifty = world.snapshot (1.5f);
    writePng (atOneHundred, "screenshots/editor-100.png");
    writePng (atOneHundredFifty, "screenshots/editor-150.png");

    ASSERT_EQ (900, atOneHundredFifty.getWidth());

    // The same picture at either size (the larger one drawn from the doubled artwork, not blown
    // up): scaled down, 150 % matches 100 % closely everywhere.
    const auto scaledDown = atOneHundredFifty.rescaled (600, 335, juce::Graphics::highResamplingQuality);
    double difference = 0;
    for (int y = 0; y < 335; ++y)
        for (int x = 0; x < 600; ++x)
        {
            const auto a = atOneHundred.getPixelAt (x, y);
            const auto b = scaledDown.getPixelAt (x, y);
            difference += std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) + std::abs (a.getBlue() - b.getBlue());
        }

    EXPECT_LT (difference / (600.0 * 335.0 * 3.0), 4.0);
}
