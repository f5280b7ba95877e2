#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The save panel's name field: a single-line text editor whose font and colours the owner sets.
class PMTextInput : public juce::TextEditor
{
public:
    PMTextInput() = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PMTextInput)
};
