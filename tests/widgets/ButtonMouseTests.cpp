// The buttons under the mouse, with every event going through JUCE's own dispatch on a real
// window: hit tests, mouse capture (the release goes to the pressed button wherever it happens),
// and what each button reports.

#include "tests/support/MouseDriver.h"
#include "tests/widgets/RecordingDelegates.h"
#include "widgets/HBButton.h"
#include "widgets/HBPushButton.h"
#include "widgets/HBSwitchButton.h"
#include "widgets/MonoButton.h"
#include "widgets/PanButton.h"

#include <gtest/gtest.h>

using Log = std::vector<std::string>;

namespace
{
    // A window with one widget at (40, 30).
    template <typename Widget>
    struct Stage : juce::Component
    {
        // Each case builds a fresh stage, so no press state carries over. The stage's own
        // mouseDown runs only for presses that JUCE hit-tests onto the stage itself, where the
        // widget's hit test rejects the point.
        Stage (int width, int height)
        {
            setSize (200, 150);
            widget.setBounds (40, 30, width, height);
            addAndMakeVisible (widget);
        }

        // Turns widget-local coordinates into stage coordinates by adding the widget's offset. For
        // example, at (15, 10) gives (55, 40).
        juce::Point<float> at (float x, float y) const { return { 40.0f + x, 30.0f + y }; }

        // Counts presses that landed on the stage rather than the widget. The MonoButton test uses
        // this to tell a rejected hit test from a silent button.
        void mouseDown (const juce::MouseEvent&) override { ++pressesOnStage; }

        Widget widget;
        int pressesOnStage = 0;
    };
}

// The cases at x = 30 and y = 20 (the width and height) still click, while 31, 21 and -1 do not.
// The click check therefore includes the right and bottom edges and stops one pixel past them.
TEST (HBButtonMouse, ReleaseOnTheButtonOrOnItsRightOrBottomEdgeClicks)
{
    // Released at (x, y) after a press in the middle of a 30 x 20 button.
    const struct { float x, y; bool clicks; } cases[] {
        { 15, 10, true }, { 30, 10, true }, { 15, 20, true }, { 30, 20, true }, { 0, 0, true },
        { 31, 10, false }, { 15, 21, false }, { -1, 10, false }, { 15, -1, false },
    };

    for (const auto& c : cases)
    {
        Stage<HBButton> stage (30, 20);
        RecordingButtonDelegates delegates;
        int callbacks = 0;
        stage.widget.setDelegate (&delegates);
        // The callback also checks that it hands back the widget itself as the source.
        stage.widget.setOnClick ([&] (juce::Component* source) { EXPECT_EQ (&stage.widget, source); ++callbacks; });
        const DesktopWindow window (stage);
        MouseDriver mouse (stage);

        // Keeps JUCE from counting this press as the second click of the previous case's press.
        mouse.waitPastDoubleClickInterval();
        mouse.press (stage.at (15, 10));
        EXPECT_TRUE (stage.widget.isDown);
        // Dragging to the release point first makes the release happen there. Through mouse
        // capture it still reaches the pressed button even when that point is outside it.
        mouse.drag (stage.at (c.x, c.y));
        mouse.release (stage.at (c.x, c.y));

        // isDown clears on every release, whether or not it counted as a click.
        EXPECT_FALSE (stage.widget.isDown);
        EXPECT_EQ (c.clicks ? Log { "clicked" } : Log {}, delegates.log) << "release at " << c.x << ", " << c.y;
        EXPECT_EQ (c.clicks ? 1 : 0, callbacks);
    }
}

TEST (HBButtonMouse, OwnEnabledFlagOffIgnoresPresses)
{
    Stage<HBButton> stage (30, 20);
    RecordingButtonDelegates delegates;
    stage.widget.setDelegate (&delegates);
    // This is the button's own flag, separate from JUCE's Component::setEnabled, which is tested
    // further down.
    stage.widget.setButtonEnabled (false);
    const DesktopWindow window (stage);
    MouseDriver mouse (stage);

    mouse.press (stage.at (10, 10));
    // The press is dropped entirely, so the button never shows as down.
    EXPECT_FALSE (stage.widget.isDown);
    mouse.release (stage.at (10, 10));

    EXPECT_TRUE (delegates.log.empty());

    stage.widget.setButtonEnabled (true);
    stage.setEnabled (false);     // a disabled parent disables the button too
    mouse.click (stage.at (10, 10));
    EXPECT_TRUE (delegates.log.empty());
}

TEST (HBSwitchButtonMouse, ACompletedClickTogglesAndReportsTheNewState)
{
    Stage<PanButton> stage (30, 30);
    RecordingButtonDelegates delegates;
    Log callbacks;
    stage.widget.setDelegate (&delegates);
    stage.widget.setOnToggle ([&] (HBSwitchButton*, bool on) { callbacks.push_back (on ? "on" : "off"); });
    const DesktopWindow window (stage);
    MouseDriver mouse (stage);

    // The second click falls inside the double-click interval, and the expected log shows it still
    // toggles.
    mouse.click (stage.at (10, 10));
    mouse.click (stage.at (10, 10));

    // "enter" appears once because the pointer stays over the switch between the two clicks.
    EXPECT_EQ ((Log { "enter", "toggled on", "toggled off" }), delegates.log);
    EXPECT_EQ ((Log { "on", "off" }), callbacks);
    EXPECT_FALSE (stage.widget.isOn);

    // Released on the bottom edge: still a click. Released below it: none, and not pressed.
    mouse.waitPastDoubleClickInterval();
    mouse.press (stage.at (10, 10));
    EXPECT_TRUE (stage.widget.isDown);
    // y = 30 equals the switch's height, which is the bottom edge, so this release still toggles
    // the switch on.
    mouse.drag (stage.at (10, 30));
    mouse.release (stage.at (10, 30));
    EXPECT_TRUE (stage.widget.isOn);

    mouse.waitPastDoubleClickInterval();
    mouse.press (stage.at (10, 10));
    // One pixel below the edge: no toggle, so isOn keeps the value from the previous click.
    mouse.drag (stage.at (10, 31));
    mouse.release (stage.at (10, 31));
    EXPECT_TRUE (stage.widget.isOn);
    EXPECT_FALSE (stage.widget.isDown);

    // The pointer left the switch with each release outside it and came back for the next press.
    EXPECT_EQ ((Log { "enter", "toggled on", "toggled off", "toggled on", "exit", "enter", "exit" }), delegates.log);
}

TEST (HBSwitchButtonMouse, SetOnNeverTellsTheDelegateOrTheCallback)
{
    // No window or mouse is involved; setOn is a direct call that only changes the state.
    HBSwitchButton button;
    RecordingButtonDelegates delegates;
    int callbacks = 0;
    button.setDelegate (&delegates);
    button.setOnToggle ([&] (HBSwitchButton*, bool) { ++callbacks; });

    button.setOn (true);
    button.setOn (false);
    button.setOn (true);

    EXPECT_TRUE (button.isOn);
    EXPECT_TRUE (delegates.log.empty());
    EXPECT_EQ (0, callbacks);
}

TEST (HBPushButtonMouse, ReportsPressAndReleaseWhereverTheMouseIsLetGo)
{
    // A push button reports press and release separately, not clicks.
    Stage<HBPushButton> stage (40, 30);
    RecordingButtonDelegates delegates;
    stage.widget.setDelegate (&delegates);
    const DesktopWindow window (stage);
    MouseDriver mouse (stage);

    mouse.press (stage.at (20, 15));
    EXPECT_TRUE (stage.widget.isDown);
    // (150, 110) in widget terms is (190, 140) on the stage: inside the window, far outside the
    // button.
    mouse.drag (stage.at (150, 110));
    mouse.release (stage.at (150, 110));

    EXPECT_FALSE (stage.widget.isDown);
    EXPECT_EQ ((Log { "pressed", "released" }), delegates.log);
}

TEST (HBPushButtonMouse, WorksWithoutADelegate)
{
    // No delegate is set, so the press and release have to work without one.
    Stage<HBPushButton> stage (40, 30);
    const DesktopWindow window (stage);
    MouseDriver mouse (stage);

    mouse.press (stage.at (20, 15));
    EXPECT_TRUE (stage.widget.isDown);
    mouse.release (stage.at (20, 15));
    EXPECT_FALSE (stage.widget.isDown);
}

TEST (MonoButtonMouse, OnlyTheTopFortyRowsReact)
{
    // The button is 53 rows tall, but only y below 40 reacts. 39.4 still counts and 40 does not.
    const struct { float y; bool reacts; } cases[] { { 0, true }, { 39, true }, { 39.4f, true }, { 40, false }, { 52, false } };

    for (const auto& c : cases)
    {
        Stage<MonoButton> stage (68, 53);
        RecordingButtonDelegates delegates;
        stage.widget.setDelegate (&delegates);
        const DesktopWindow window (stage);
        MouseDriver mouse (stage);

        mouse.click (stage.at (34, c.y));

        EXPECT_EQ ((c.reacts ? Log { "pressed", "released" } : Log {}), delegates.log) << "y = " << c.y;
        // A point the button rejects reaches the stage as exactly one press.
        EXPECT_EQ (c.reacts ? 0 : 1, stage.pressesOnStage) << "y = " << c.y;
    }
}

TEST (HBPushButtonMouse, AnOwnerGoingAwayWhileItIsHeldCanReleaseIt)
{
    // A MonoButton, used here through the push-button behaviour it shares.
    Stage<MonoButton> stage (68, 53);
    RecordingButtonDelegates delegates;
    stage.widget.setDelegate (&delegates);
    const DesktopWindow window (stage);
    MouseDriver mouse (stage);

    mouse.press (stage.at (34, 20));
    ASSERT_TRUE (stage.widget.isDown);

    // Called directly while the mouse is still down. It clears the press and reports "released" as
    // if the mouse had let go.
    stage.widget.release();

    EXPECT_FALSE (stage.widget.isDown);
    EXPECT_EQ ((Log { "pressed", "released" }), delegates.log);
}
