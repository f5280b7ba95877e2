// The knobs under the mouse, through JUCE's own event dispatch on a real window: vertical drag
// with its divisor, Alt fine drag, the wheel, double-click reset, and the gestures the delegate
// hears; then refreshFromParameter.

#include "tests/support/MouseDriver.h"
#include "tests/widgets/RecordingDelegates.h"
#include "widgets/LabelImageKnob.h"

#include <gtest/gtest.h>

using Log = std::vector<std::string>;

namespace
{
    // The tall stage leaves room for drags of 200 pixels above and below the knob. Every knob
    // starts at 0.5 with parameter index 2, which is the number in each log entry.
    struct Stage : juce::Component
    {
        explicit Stage (int knobSize = 64)
        {
            setSize (200, 400);
            knob.setBounds (50, 150, knobSize, knobSize);
            knob.setParameterIndex (2);
            knob.setDelegate (&delegate);
            knob.setValue (0.5f);
            addAndMakeVisible (knob);
        }

        // Knob-local to stage coordinates: at (10, 20) is (60, 170).
        juce::Point<float> at (float x, float y) const { return { 50.0f + x, 150.0f + y }; }

        LabelImageKnob knob;
        RecordingParameterDelegate delegate;
    };

    // Alt selects the fine drag and fine wheel step.
    const auto alt = juce::ModifierKeys (juce::ModifierKeys::altModifier);
}

TEST (KnobMouse, DragDistanceIsDividedByTheHeightFromSixtyOnePixelsUp)
{
    // Dragged 30 pixels up at sensitivity 0.45.
    const struct { int height; float divisor; } cases[] { { 40, 60.0f }, { 60, 60.0f }, { 61, 61.0f }, { 100, 100.0f } };

    for (const auto& c : cases)
    {
        Stage stage (c.height);
        const DesktopWindow window (stage);
        MouseDriver mouse (stage);

        // Without this, the press could pair with an earlier click into a double-click, which
        // resets the knob.
        mouse.waitPastDoubleClickInterval();
        mouse.press (stage.at (10, 20));
        mouse.drag (stage.at (10, -10));
        mouse.release (stage.at (10, -10));

        EXPECT_NEAR (0.5f + 30.0f * 0.45f / c.divisor, stage.knob.getValue(), 1e-6f) << "height " << c.height;
        // One drag is one gesture, with one change for the single drag step.
        EXPECT_EQ ((Log { "start 2", "change 2", "end 2" }), stage.delegate.gestures()) << "height " << c.height;
        ASSERT_EQ (1u, stage.delegate.values.size());
        // The delegate receives exactly the value the knob ends on.
        EXPECT_EQ (stage.knob.getValue(), stage.delegate.values[0]);
    }
}

TEST (KnobMouse, AltDragsTenTimesFinerAndSidewaysMovesNothing)
{
    Stage stage;
    const DesktopWindow window (stage);
    MouseDriver mouse (stage);

    mouse.press (stage.at (30, 40), alt);
    mouse.drag (stage.at (30, 0), alt);
    // 40 pixels up with Alt gives 40 * 0.45 * 0.1 / 64 = 0.0028125 above 0.5.
    EXPECT_NEAR (0.5f + 40.0f * 0.45f * 0.1f / 64.0f, stage.knob.getValue(), 1e-6f);

    const auto before = stage.knob.getValue();
    mouse.drag (stage.at (90, 0), alt);
    // Only vertical movement counts; the sideways drag keeps the value.
    EXPECT_EQ (before, stage.knob.getValue());
    mouse.release (stage.at (90, 0), alt);
}

TEST (KnobMouse, DragBeyondAnEndStopsThereAndComesBackAtOnce)
{
    Stage stage;
    const DesktopWindow window (stage);
    MouseDriver mouse (stage);

    mouse.press (stage.at (30, 30));
    mouse.drag (stage.at (30, 230));     // 200 pixels down: far past 0
    EXPECT_EQ (0.0f, stage.knob.getValue());
    mouse.drag (stage.at (30, 220));     // 10 pixels back up
    // Value 10 * 0.45 / 64 = 0.0703: moving back starts from where the value stopped at 0, not
    // from the press point.
    EXPECT_NEAR (10.0f * 0.45f / 64.0f, stage.knob.getValue(), 1e-6f);

    mouse.drag (stage.at (30, -140));    // far past 1
    EXPECT_EQ (1.0f, stage.knob.getValue());
    mouse.release (stage.at (30, -140));

    // One gesture for the whole drag, every step reported.
    const auto log = stage.delegate.gestures();
    // Start, one change for each of the three drag steps, and end.
    ASSERT_EQ (5u, log.size());
    EXPECT_EQ ("start 2", log.front());
    EXPECT_EQ ("end 2", log.back());
}

TEST (KnobMouse, EachWheelStepIsOneGesture)
{
    // A plain wheel step moves deltaY * 0.2 and Alt moves deltaY * 0.02. 0.5 gives 0.6 or 0.51, 10
    // clamps at 1, and -10 with Alt gives 0.5 - 0.2 = 0.3.
    const struct { float deltaY; bool fine; float expected; } cases[] {
        { 0.5f, false, 0.6f }, { -0.5f, false, 0.4f }, { 0.5f, true, 0.51f }, { 10.0f, false, 1.0f }, { -10.0f, true, 0.3f },
    };

    for (const auto& c : cases)
    {
        Stage stage;
        const DesktopWindow window (stage);
        MouseDriver mouse (stage);

        mouse.wheel (stage.at (32, 32), c.deltaY, c.fine ? alt : juce::ModifierKeys());

        EXPECT_NEAR (c.expected, stage.knob.getValue(), 1e-6f) << c.deltaY << (c.fine ? " alt" : "");
        EXPECT_EQ ((Log { "start 2", "change 2", "end 2" }), stage.delegate.gestures());
    }
}

TEST (KnobMouse, DoubleClickResetsToTheDefaultInAGestureOfItsOwn)
{
    Stage stage;
    // The value the reset takes, read from the delegate.
    stage.delegate.defaultValue = 0.25f;
    stage.knob.setValue (0.9f);
    const DesktopWindow window (stage);
    MouseDriver mouse (stage);

    mouse.doubleClick (stage.at (32, 32));

    EXPECT_EQ (0.25f, stage.knob.getValue());
    // Each press and release is a (still) gesture; the reset follows the second release.
    EXPECT_EQ ((Log { "start 2", "end 2", "start 2", "end 2", "start 2", "change 2", "end 2" }), stage.delegate.gestures());
    // Only the reset sends a value; the clicks themselves change nothing.
    EXPECT_EQ (std::vector<float> { 0.25f }, stage.delegate.values);
    EXPECT_FALSE (stage.knob.isDragging);
}

TEST (KnobMouse, DoubleClickWithoutADelegateChangesNothing)
{
    Stage stage;
    // With no delegate there is no default to reset to.
    stage.knob.setDelegate (nullptr);
    stage.knob.setValue (0.9f);
    const DesktopWindow window (stage);
    MouseDriver mouse (stage);

    mouse.doubleClick (stage.at (32, 32));

    EXPECT_EQ (0.9f, stage.knob.getValue());
}

TEST (KnobMouse, DisabledKnobIgnoresDragAndWheel)
{
    Stage stage;
    // JUCE delivers no mouse or wheel events to a disabled component, so nothing moves and no
    // gesture starts.
    stage.knob.setEnabled (false);
    const DesktopWindow window (stage);
    MouseDriver mouse (stage);

    mouse.press (stage.at (30, 30));
    mouse.drag (stage.at (30, 0));
    mouse.release (stage.at (30, 0));
    mouse.wheel (stage.at (30, 30), 1.0f);

    EXPECT_EQ (0.5f, stage.knob.getValue());
    EXPECT_TRUE (stage.delegate.gestures().empty());
}

TEST (KnobMouse, PointerEnteringAndLeavingIsReported)
{
    Stage stage;
    const DesktopWindow window (stage);
    MouseDriver mouse (stage);

    mouse.move (stage.at (10, 10));
    mouse.move (stage.at (-20, 10));

    // Both moves report the knob's parameter index.
    EXPECT_EQ ((Log { "enter 2", "exit 2" }), stage.delegate.log);
}

TEST (KnobRefresh, TakesTheParameterValueOnlyBeyondSinglePrecisionEpsilon)
{
    // The knob takes the parameter's value only when the difference exceeds single-precision
    // epsilon. 0.5 ± 1.19e-7 is ignored and 0.5 + 2.4e-7 is taken.
    const struct { float parameter; bool changes; } cases[] {
        { 0.5f, false }, { 0.5f + 1.1920929e-7f, false }, { 0.5f - 1.1920929e-7f, false },
        { 0.5f + 2.4e-7f, true }, { 0.75f, true }, { 0.0f, true },
    };

    for (const auto notify : { false, true })
        for (const auto& c : cases)
        {
            Stage stage;
            stage.delegate.parameterValue = c.parameter;

            // Returns whether the value changed. With notify, the change reaches the delegate as a
            // lone "change 2", with no gesture around it.
            EXPECT_EQ (c.changes, stage.knob.refreshFromParameter (notify)) << c.parameter;
            EXPECT_EQ (c.changes ? c.parameter : 0.5f, stage.knob.getValue());
            EXPECT_EQ (c.changes && notify ? Log { "change 2" } : Log {}, stage.delegate.log);
        }
}

TEST (KnobRefresh, LeavesTheValueUnderTheUsersHandAlone)
{
    Stage stage;
    stage.delegate.parameterValue = 0.9f;
    const DesktopWindow window (stage);
    MouseDriver mouse (stage);

    // A press without a move already counts as the user's hand on the knob.
    mouse.press (stage.at (30, 30));
    EXPECT_FALSE (stage.knob.refreshFromParameter (true));
    EXPECT_EQ (0.5f, stage.knob.getValue());
    // The knob does not even read the parameter while pressed.
    EXPECT_EQ (0, stage.delegate.valueReads);

    mouse.release (stage.at (30, 30));
    // After the release the same refresh takes the parameter value.
    EXPECT_TRUE (stage.knob.refreshFromParameter (false));
    EXPECT_EQ (0.9f, stage.knob.getValue());
}

TEST (KnobRefresh, WithoutADelegateNothingHappens)
{
    // A bare knob with no delegate has no parameter to read, so refresh returns false.
    LabelImageKnob knob;
    knob.setValue (0.3f);
    EXPECT_FALSE (knob.refreshFromParameter (true));
    EXPECT_EQ (0.3f, knob.getValue());
}

TEST (KnobGesture, EveryStartedGestureEndsOnceEvenWhenDisabledMeanwhile)
{
    Stage stage;
    const DesktopWindow window (stage);
    MouseDriver mouse (stage);

    mouse.press (stage.at (30, 30));
    mouse.drag (stage.at (30, 20));
    // Disabled between the drag and the release, the knob still ends the gesture it started.
    stage.knob.setEnabled (false);
    mouse.release (stage.at (30, 20));

    EXPECT_EQ ((Log { "start 2", "change 2", "end 2" }), stage.delegate.gestures());
    // The release clears the drag state even though the knob is disabled.
    EXPECT_FALSE (stage.knob.isDragging);
}

TEST (KnobGesture, NoEndWithoutAStart)
{
    Stage stage;
    stage.knob.setEnabled (false);
    const DesktopWindow window (stage);
    MouseDriver mouse (stage);

    // Pressed while disabled (no gesture starts), dragged and released after it was enabled
    // again: no change without a gesture, and no end without a start.
    const auto before = stage.knob.getValue();
    // The press arrives while the knob is disabled, so no gesture begins. Drags after re-enabling
    // then change nothing.
    mouse.press (stage.at (30, 30));
    stage.knob.setEnabled (true);
    mouse.drag (stage.at (30, 10));
    mouse.release (stage.at (30, 10));

    EXPECT_TRUE (stage.delegate.gestures().empty());
    EXPECT_EQ (before, stage.knob.getValue());
}

TEST (KnobGesture, AnOwnerGoingAwayMidDragCanEndTheOpenGesture)
{
    Stage stage;
    const DesktopWindow window (stage);
    MouseDriver mouse (stage);

    mouse.press (stage.at (30, 30));
    mouse.drag (stage.at (30, 10));
    ASSERT_TRUE (stage.knob.isDragging);

    // Called twice, it ends the gesture only once.
    stage.knob.endOpenGesture();
    stage.knob.endOpenGesture();

    EXPECT_FALSE (stage.knob.isDragging);
    EXPECT_EQ ((Log { "start 2", "change 2", "end 2" }), stage.delegate.gestures());

    // The mouse-up that follows (if the knob still exists) ends nothing more.
    mouse.release (stage.at (30, 10));
    EXPECT_EQ ((Log { "start 2", "change 2", "end 2" }), stage.delegate.gestures());
}

TEST (KnobMouse, ARightClickAsksForTheMenuAndNeitherTurnsNorStartsAGesture)
{
    Stage stage;
    const DesktopWindow window (stage);
    MouseDriver mouse (stage);

    // A right-button drag upwards: the menu is asked for once, on the press; nothing else.
    mouse.waitPastDoubleClickInterval();
    // A right press asks the delegate for the menu. The right-button drag that follows does not
    // turn the knob.
    mouse.rightPress (stage.at (32, 32));
    mouse.rightDrag (stage.at (32, 0));
    mouse.release (stage.at (32, 0));
    mouse.rightClick (stage.at (32, 32));

    // One menu request for each right press: the press above and the right click.
    EXPECT_EQ ((Log { "menu 2", "menu 2" }), stage.delegate.gestures());
    EXPECT_EQ (0.5f, stage.knob.getValue());

    // Disabled, it does not ask; a left drag afterwards is an ordinary drag.
    stage.knob.setEnabled (false);
    // Disabled, the knob receives no click. The log is cleared afterwards, before the left drag is
    // checked.
    mouse.rightClick (stage.at (32, 32));
    stage.knob.setEnabled (true);
    stage.delegate.log.clear();
    // Keeps the left press from pairing with the earlier right click as a double-click reset.
    mouse.waitPastDoubleClickInterval();
    mouse.press (stage.at (32, 32));
    mouse.drag (stage.at (32, 22));
    mouse.release (stage.at (32, 22));
    EXPECT_EQ ((Log { "start 2", "change 2", "end 2" }), stage.delegate.gestures());
}
