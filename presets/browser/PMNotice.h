#pragma once

#include "presets/browser/PMSimpleButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A message drawn over the browser's content when something the user asked for could not be
// done: a dimmed cover with a box holding a title, the message (up to three lines) and an "OK"
// button, which removes the notice from `host`. The cover swallows clicks, so nothing below it
// can be used until the user has seen the message.
class PMNotice : public juce::Component,
                 public PMSimpleButton::Delegate
{
public:
    PMNotice();

    // Sets the two texts and adds the notice to `host`, on top of its other children.
    void show (const juce::String& title, const juce::String& message);

    // Removes the notice from `host` (nothing happens when it is not shown).
    void dismiss();

    bool isShowing() const;

    void paint (juce::Graphics&) override;
    void resized() override;
    void simpleButtonClicked (PMSimpleButton* button) override;

    juce::Label titleLabel, messageLabel;
    PMSimpleButton okButton;
    juce::Component* host = nullptr;   // the component the notice is shown in

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PMNotice)
};
