/*
 * Test doubles for the widget delegate interfaces. Each callback appends a short line to a public
 * log, so a test can drive a widget and then compare the whole sequence of reports in order. The
 * parameter queries answer from plain fields that a test sets beforehand, and reads of the current
 * value are counted.
 */
#pragma once

#include "widgets/HBButton.h"
#include "widgets/HBParameterDelegate.h"
#include "widgets/HBPushButton.h"
#include "widgets/HBSwitchButton.h"

#include <string>
#include <vector>

// Delegates that write down what the widgets report, as short lines ("start 2", "change 2 0.55",
// "end 2", "clicked", "toggled on", ...), and answer the parameter questions from plain fields.
struct RecordingParameterDelegate : HBParameterDelegate
{
    // The log line carries only the index, while the value goes to values, so the nth "change"
    // line matches the nth entry there.
    void parameterValueChanged (HBParameterComponent*, int index, float value) override
    {
        values.push_back (value);
        log.push_back ("change " + std::to_string (index));
    }
    void parameterMouseEntered (HBParameterComponent*, int index) override  { log.push_back ("enter " + std::to_string (index)); }
    void parameterMouseExited (HBParameterComponent*, int index) override   { log.push_back ("exit " + std::to_string (index)); }
    void parameterGestureStarted (HBParameterComponent*, int index) override { log.push_back ("start " + std::to_string (index)); }
    void parameterGestureEnded (HBParameterComponent*, int index) override   { log.push_back ("end " + std::to_string (index)); }
    // With index 3 and parameterValue 0.5, this returns "text 3 0.50".
    juce::String getParameterText (int index) override  { return "text " + juce::String (index) + " " + juce::String (parameterValue, 2); }
    juce::String getParameterId (int index) override    { return "PAR" + juce::String (index); }
    float getParameterDefault (int) override            { return defaultValue; }
    // Counts every read, so a test can check how often a widget asks for the value.
    float getParameterValue (int) override              { ++valueReads; return parameterValue; }

    // The log without the pointer's enter and exit lines.
    std::vector<std::string> gestures() const
    {
        std::vector<std::string> result;
        for (const auto& line : log)
            if (line.rfind ("enter", 0) != 0 && line.rfind ("exit", 0) != 0)
                result.push_back (line);
        return result;
    }

    std::vector<std::string> log;
    std::vector<float> values;
    float defaultValue = 0.5f;
    float parameterValue = 0.0f;
    int valueReads = 0;
};

// One object can serve all three button kinds, and they share one log, so the order of reports
// across the buttons is kept.
struct RecordingButtonDelegates : HBButton::Delegate, HBPushButton::Delegate, HBSwitchButton::Delegate
{
    void buttonClicked (HBButton*) override                     { log.push_back ("clicked"); }
    void pushButtonPressed (HBPushButton*) override             { log.push_back ("pressed"); }
    void pushButtonReleased (HBPushButton*) override            { log.push_back ("released"); }
    void switchToggled (HBSwitchButton*, bool isOn) override    { log.push_back (isOn ? "toggled on" : "toggled off"); }
    void switchMouseEntered (HBSwitchButton*) override          { log.push_back ("enter"); }
    void switchMouseExited (HBSwitchButton*) override           { log.push_back ("exit"); }

    std::vector<std::string> log;
};
