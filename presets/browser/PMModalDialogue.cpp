/*
 * Lays out a 250 by 120 confirmation box centred in the dialogue, placing its labels and buttons
 * from the box's top left corner. A click on either button reports the stored tag and indices, and
 * which button it was, then detaches the dialogue from host.
 */
#include "presets/browser/PMModalDialogue.h"

PMModalDialogue::PMModalDialogue()
{
    confirmButton.delegate = this;
    cancelButton.delegate = this;

    for (auto* label : { &titleLabel, &messageLabel })
    {
        // Clicks on the labels fall through to the dialogue itself.
        label->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*label);
    }

    addAndMakeVisible (confirmButton);
    addAndMakeVisible (cancelButton);
}

void PMModalDialogue::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xaa000000));
    g.setColour (juce::Colour (0xff333333));
    g.fillRoundedRectangle ((float) (getWidth() / 2.0 - 125.0), (float) (getHeight() / 2.0 - 60.0), 250.0f, 120.0f, 4.0f);
}

void PMModalDialogue::resized()
{
    const auto a = getWidth() / 2.0 - 125.0;
    const auto c = getHeight() / 2.0 - 60.0;
    // For a 400 by 300 dialogue the box starts at (75, 90). That puts Confirm at (267, 176) and
    // Cancel 58 points to its left.
    confirmButton.setBounds ((int) (a + 192), (int) (c + 86), 48, 24);
    cancelButton.setBounds ((int) (a + 134), (int) (c + 86), 48, 24);
    titleLabel.setBounds ((int) (a + 5), (int) (c + 10), 240, 20);
    messageLabel.setBounds ((int) (a + 5), (int) (c + 45), 240, 15);
}

void PMModalDialogue::simpleButtonClicked (PMSimpleButton* button)
{
    if (button != &confirmButton && button != &cancelButton)
        return;

    // The delegate is called while the dialogue is still a child of host.
    delegate->dialogueDismissed (tag, button == &confirmButton, categoryIndex, presetIndex);

    if (host != nullptr)
        host->removeChildComponent (this);
}
