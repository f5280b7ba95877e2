// The plate behind a popup: a plain fill that reports clicks, through JUCE's dispatch.

#include "tests/support/MouseDriver.h"
#include "tests/widgets/WidgetTestSupport.h"
#include "widgets/HBPlateView.h"

#include <gtest/gtest.h>

namespace
{
    // Keeps every plate reported as clicked, in order, so a test can count the reports and check
    // which plate sent each.
    struct Recorder : HBPlateView::Delegate
    {
        void plateClicked (HBPlateView* plate) override { clicked.push_back (plate); }
        std::vector<HBPlateView*> clicked;
    };

    struct Stage : juce::Component
    {
        Stage()
        {
            setSize (100, 100);
            plate.setBounds (10, 10, 50, 40);
            addAndMakeVisible (plate);
        }
        // Counts presses that reach the stage itself: only the click beside the plate should land
        // here, so a press on the plate goes no further.
        void mouseDown (const juce::MouseEvent&) override { ++pressesOnStage; }

        HBPlateView plate;
        int pressesOnStage = 0;
    };
}

TEST (PlateView, FillsWithItsColour)
{
    HBPlateView plate;
    plate.setSize (20, 10);
    // With no colour set, the plate fills with half-transparent black, checked at its centre
    // pixel.
    EXPECT_TRUE (WidgetTest::closeTo (juce::Colour (0x7f000000), WidgetTest::pixel (WidgetTest::snapshot (plate), 10, 5)));

    // Setting the field is enough for the next paint; the corner pixel (0, 9) shows the fill
    // reaches the edge.
    plate.colour = 0xff336699;
    EXPECT_TRUE (WidgetTest::closeTo (juce::Colour (0xff336699), WidgetTest::pixel (WidgetTest::snapshot (plate), 0, 9)));
}

TEST (PlateView, ReportsAPressOnItselfAndKeepsIt)
{
    Stage stage;
    Recorder recorder;
    stage.plate.delegate = &recorder;
    const DesktopWindow window (stage);
    MouseDriver mouse (stage);

    // (30, 30) lies inside the plate's bounds (10 to 60 across, 10 to 50 down); (80, 80) lies
    // outside them.
    mouse.click ({ 30, 30 });
    mouse.click ({ 80, 80 });     // beside the plate

    ASSERT_EQ (1u, recorder.clicked.size());
    EXPECT_EQ (&stage.plate, recorder.clicked[0]);
    EXPECT_EQ (1, stage.pressesOnStage);

    // With no delegate, a click on the plate reports to no one.
    stage.plate.delegate = nullptr;
    mouse.click ({ 30, 30 });
    EXPECT_EQ (1u, recorder.clicked.size());
}
