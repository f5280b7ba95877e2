// What a screen reader sees of the knobs and buttons and what it can do with them, through JUCE's
// accessibility interfaces (which need the widgets in a real window).

#include "tests/support/MouseDriver.h"
#include "tests/widgets/RecordingDelegates.h"
#include "widgets/HBButton.h"
#include "widgets/HBPushButton.h"
#include "widgets/LabelImageKnob.h"
#include "widgets/MonoButton.h"
#include "widgets/PanButton.h"

#include <gtest/gtest.h>

using Log = std::vector<std::string>;

namespace
{
    // Hosts one widget of the given type at (20, 20), 64 x 64, inside a 120 x 120 component, so
    // each test has a parent to put in a DesktopWindow before asking the widget for its
    // accessibility handler.
    template <typename Widget>
    struct Stage : juce::Component
    {
        Stage()
        {
            setSize (120, 120);
            widget.setBounds (20, 20, 64, 64);
            addAndMakeVisible (widget);
        }

        Widget widget;
    };
}

TEST (Accessibility, KnobIsASliderWithTheParameterValueText)
{
    Stage<LabelImageKnob> stage;
    RecordingParameterDelegate delegate;
    delegate.parameterValue = 0.25f;
    stage.widget.setDelegate (&delegate);
    stage.widget.setParameterIndex (2);
    stage.widget.setValue (0.25f);
    stage.widget.setTitle ("Size");
    // The window is made last, after delegate, index, value and title are set, and the handler is
    // fetched only once it exists.
    const DesktopWindow window (stage);

    auto* handler = stage.widget.getAccessibilityHandler();
    ASSERT_NE (nullptr, handler);
    EXPECT_EQ (juce::AccessibilityRole::slider, handler->getRole());
    EXPECT_EQ (juce::String ("Size"), handler->getTitle());

    auto* value = handler->getValueInterface();
    ASSERT_NE (nullptr, value);
    EXPECT_FALSE (value->isReadOnly());
    EXPECT_EQ (0.25, value->getCurrentValue());
    // The value text is the delegate's: the expected string carries the parameter index 2 and the
    // value 0.25 set above.
    EXPECT_EQ (juce::String ("text 2 0.25"), value->getCurrentValueAsString());
    EXPECT_EQ (0.0, value->getRange().getMinimumValue());
    EXPECT_EQ (1.0, value->getRange().getMaximumValue());
}

TEST (Accessibility, KnobValueSetByTheScreenReaderIsOneGestureThroughTheDelegate)
{
    Stage<LabelImageKnob> stage;
    RecordingParameterDelegate delegate;
    stage.widget.setDelegate (&delegate);
    stage.widget.setParameterIndex (3);
    const DesktopWindow window (stage);

    auto* value = stage.widget.getAccessibilityHandler()->getValueInterface();
    // A single screen-reader write makes a full start, change, end gesture for parameter 3 rather
    // than a bare change.
    value->setValue (0.8);
    EXPECT_FLOAT_EQ (0.8f, stage.widget.getValue());
    EXPECT_EQ ((Log { "start 3", "change 3", "end 3" }), delegate.gestures());

    // 7.0 lies outside the 0 to 1 range reported above and ends as 1.0; the string form is parsed
    // as a number, and that value is the last one the delegate received.
    value->setValue (7.0);
    EXPECT_EQ (1.0f, stage.widget.getValue());
    value->setValueAsString ("0.1");
    EXPECT_FLOAT_EQ (0.1f, stage.widget.getValue());
    EXPECT_FLOAT_EQ (0.1f, delegate.values.back());
}

TEST (Accessibility, ButtonPressIsAClick)
{
    Stage<HBButton> stage;
    RecordingButtonDelegates delegates;
    int callbacks = 0;
    stage.widget.setDelegate (&delegates);
    stage.widget.setOnClick ([&] (juce::Component*) { ++callbacks; });
    const DesktopWindow window (stage);

    auto* handler = stage.widget.getAccessibilityHandler();
    ASSERT_NE (nullptr, handler);
    EXPECT_EQ (juce::AccessibilityRole::button, handler->getRole());
    // Pressing returns true and reaches both the delegate, as one "clicked", and the onClick
    // callback, once each.
    EXPECT_TRUE (handler->getActions().invoke (juce::AccessibilityActionType::press));
    EXPECT_EQ (Log { "clicked" }, delegates.log);
    EXPECT_EQ (1, callbacks);

    // Once disabled, a press adds nothing to the log; the press's return value is not checked
    // here.
    stage.widget.setButtonEnabled (false);
    handler->getActions().invoke (juce::AccessibilityActionType::press);
    EXPECT_EQ (Log { "clicked" }, delegates.log);
}

TEST (Accessibility, SwitchIsACheckableToggle)
{
    Stage<PanButton> stage;
    RecordingButtonDelegates delegates;
    stage.widget.setDelegate (&delegates);
    stage.widget.setTitle ("Pan lock");
    const DesktopWindow window (stage);

    auto* handler = stage.widget.getAccessibilityHandler();
    ASSERT_NE (nullptr, handler);
    EXPECT_EQ (juce::AccessibilityRole::toggleButton, handler->getRole());
    EXPECT_EQ (juce::String ("Pan lock"), handler->getTitle());
    EXPECT_TRUE (handler->getCurrentState().isCheckable());
    EXPECT_FALSE (handler->getCurrentState().isChecked());

    // The toggle action flips isOn and the reported checked state; setOn (false) from code clears
    // the state but adds no entry, so the log holds only the toggle.
    handler->getActions().invoke (juce::AccessibilityActionType::toggle);
    EXPECT_TRUE (stage.widget.isOn);
    EXPECT_TRUE (handler->getCurrentState().isChecked());

    stage.widget.setOn (false);
    EXPECT_FALSE (handler->getCurrentState().isChecked());
    EXPECT_EQ (Log { "toggled on" }, delegates.log);
}

TEST (Accessibility, MomentaryButtonIsHeldByOnePressAndLetGoByTheNext)
{
    Stage<MonoButton> stage;
    RecordingButtonDelegates delegates;
    stage.widget.setDelegate (&delegates);
    const DesktopWindow window (stage);

    auto* handler = stage.widget.getAccessibilityHandler();
    ASSERT_NE (nullptr, handler);
    EXPECT_EQ (juce::AccessibilityRole::toggleButton, handler->getRole());

    // Each press flips the held state rather than making a momentary click: the first holds the
    // button down and reads as checked, the second lets it go, and both reach the delegate.
    handler->getActions().invoke (juce::AccessibilityActionType::press);
    EXPECT_TRUE (stage.widget.isDown);
    EXPECT_TRUE (handler->getCurrentState().isChecked());

    handler->getActions().invoke (juce::AccessibilityActionType::press);
    EXPECT_FALSE (stage.widget.isDown);
    EXPECT_EQ ((Log { "pressed", "released" }), delegates.log);
}
