#pragma once

#include "presets/browser/PMSimpleButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A yes/no confirmation drawn over the browser's content: a dimmed cover with a box holding a
// title, a message and two buttons. Either button reports to the delegate and then removes the
// dialogue from `host`. The cover swallows clicks, so nothing below it can be used meanwhile.
class PMModalDialogue : public juce::Component,
                        public PMSimpleButton::Delegate
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void dialogueDismissed (int tag, bool confirmed, int categoryIndex, int presetIndex) = 0;
    };

    PMModalDialogue();

    void paint (juce::Graphics&) override;
    void resized() override;
    void simpleButtonClicked (PMSimpleButton* button) override;

    int categoryIndex = 0;     // stored by the owner before showing; handed back unchanged
    int presetIndex = 0;
    int tag = 0;
    juce::Label titleLabel, messageLabel;
    PMSimpleButton confirmButton, cancelButton;
    juce::Component* host = nullptr;   // the component the dialogue is shown in
    Delegate* delegate = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PMModalDialogue)
};
