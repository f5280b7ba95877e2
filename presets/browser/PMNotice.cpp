/*
 * Shows and hides the notice by adding it to host and removing it again, and isShowing checks
 * exactly that parent link. The box has the confirmation dialogue's size. The message sits in a
 * 226 by 48 label, with OK at the lower right, and a click on OK dismisses the notice.
 */
#include "presets/browser/PMNotice.h"

PMNotice::PMNotice()
{
    okButton.delegate = this;

    for (auto* label : { &titleLabel, &messageLabel })
    {
        label->setInterceptsMouseClicks (false, false);
        label->setJustificationType (juce::Justification::centred);
        label->setMinimumHorizontalScale (1.0f);   // wrapped onto more lines, never squeezed
        addAndMakeVisible (*label);
    }

    addAndMakeVisible (okButton);
}

void PMNotice::show (const juce::String& title, const juce::String& message)
{
    titleLabel.setText (title, juce::dontSendNotification);
    messageLabel.setText (message, juce::dontSendNotification);

    // With a null host, show only sets the texts and the notice stays unshown.
    if (host != nullptr)
    {
        setVisible (true);
        host->addAndMakeVisible (this);
        // This raises the notice above host's other children even when it was already a child,
        // without taking the keyboard focus.
        toFront (false);
    }
}

void PMNotice::dismiss()
{
    if (host != nullptr)
        host->removeChildComponent (this);
}

bool PMNotice::isShowing() const
{
    // Because the parent is compared with host, a notice removed by any other means, or placed in
    // another component, reads as not shown.
    return host != nullptr && getParentComponent() == host;
}

void PMNotice::paint (juce::Graphics& g)
{
    // The same cover and box as the browser's confirmation.
    g.fillAll (juce::Colour (0xaa000000));
    g.setColour (juce::Colour (0xff333333));
    g.fillRoundedRectangle ((float) (getWidth() / 2.0 - 125.0), (float) (getHeight() / 2.0 - 60.0), 250.0f, 120.0f, 4.0f);
}

void PMNotice::resized()
{
    const auto a = getWidth() / 2.0 - 125.0;
    const auto c = getHeight() / 2.0 - 60.0;
    titleLabel.setBounds ((int) (a + 5), (int) (c + 10), 240, 20);
    // For a 400 by 300 notice the box starts at (75, 90), so the message label sits at (87, 124).
    messageLabel.setBounds ((int) (a + 12), (int) (c + 34), 226, 48);
    okButton.setBounds ((int) (a + 192), (int) (c + 86), 48, 24);
}

void PMNotice::simpleButtonClicked (PMSimpleButton* button)
{
    if (button == &okButton)
        dismiss();
}
