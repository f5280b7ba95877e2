/*
 * Runs the save panel. Edits in the name field drive updateButtons, which asks the delegate
 * whether the name exists in targetCategory to choose between Save and Overwrite. Either of those
 * buttons hands the typed name and the held presetData to savePresetAs, and the data is freed only
 * when the delegate answers true. All layout hangs off fieldOrigin, so the box, field, buttons and
 * message move together as the panel resizes.
 */
#include "presets/browser/PMSaveAs.h"

PMSaveAs::PMSaveAs()
{
    // The destructor removes this listener again.
    textInput.addListener (this);
    addAndMakeVisible (textInput);

    for (auto* button : { &cancelButton, &saveButton, &overwriteButton })
    {
        button->delegate = this;
        addAndMakeVisible (*button);
    }

    messageLabel.setInterceptsMouseClicks (false, false);
    messageLabel.setJustificationType (juce::Justification::centredLeft);
    messageLabel.setMinimumHorizontalScale (1.0f);   // wrapped onto a second line, never squeezed
    messageLabel.setBorderSize ({});
    // The label starts hidden; setMessage shows it only for a non-empty text.
    addChildComponent (messageLabel);
}

PMSaveAs::~PMSaveAs()
{
    textInput.removeListener (this);
}

juce::Point<float> PMSaveAs::fieldOrigin() const
{
    // The field is 200 points wide and centred horizontally; a 400 by 300 panel puts it at (100,
    // 140.4).
    return { (float) (getWidth() / 2.0 - 100.0), (float) (getHeight() / 2.0 - 9.6) };
}

void PMSaveAs::paint (juce::Graphics& g)
{
    const auto o = fieldOrigin();

    g.fillAll (juce::Colour (0xaa000000));
    g.setColour (juce::Colour (0xff333333));
    // The box is 78 points high, or 112 while a message is shown, and it grows downward from the
    // same top.
    const auto boxHeight = 78.0f + (messageLabel.isVisible() ? messageHeight : 0.0f);
    g.fillRoundedRectangle ((float) (getWidth() / 2.0 - 107.0), (float) (getHeight() / 2.0 - 28.0), 214.0f, boxHeight, 4.0f);
    g.setColour (juce::Colour (0xffeeeeee));
    g.fillRoundedRectangle (o.x, o.y, 200.0f, 24.0f, 4.0f);

    if (caption.isValid())
    {
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImage (caption, juce::Rectangle<float> (o.x, o.y - 11.0f, 53.0f, 7.0f));
    }
}

void PMSaveAs::resized()
{
    const auto o = fieldOrigin();
    const auto r = o.x + 200.0f;
    // Save and Overwrite share one spot because updateButtons shows only one of them; Cancel ends
    // 8 points to their left.
    saveButton.setBounds ((int) (r - 56.0f), (int) (o.y + 29.0f), 56, 24);
    overwriteButton.setBounds ((int) (r - 56.0f), (int) (o.y + 29.0f), 56, 24);
    cancelButton.setBounds ((int) (r - 112.0f), (int) (o.y + 29.0f), 48, 24);
    textInput.setBounds (juce::roundToInt (o.x), juce::roundToInt (o.y), 200, 24);
    // The label starts 57 points below the field's top and is 28 points high, 6 less than the box
    // grows.
    messageLabel.setBounds (juce::roundToInt (o.x), juce::roundToInt (o.y + 57.0f), 200, (int) messageHeight - 6);
}

void PMSaveAs::setMessage (const juce::String& text)
{
    // Nothing changes or repaints when both the text and its visibility are already as asked.
    if (text == messageLabel.getText() && messageLabel.isVisible() == text.isNotEmpty())
        return;

    messageLabel.setText (text, juce::dontSendNotification);
    messageLabel.setVisible (text.isNotEmpty());
    repaint();
}

void PMSaveAs::updateButtons()
{
    const auto name = textInput.getText();
    // The old flag is kept so the button repaints only when its enabled state changes.
    const auto wasEnabled = saveButton.enabled;

    // Names of fewer than two characters, and names the library would refuse as file names
    // ("..", anything holding "/"), cannot be saved at all.
    if (name.length() <= 1 || ! PresetLibrary::isAcceptablePresetName (name))
    {
        saveButton.setVisible (true);
        overwriteButton.setVisible (false);
        saveButton.enabled = false;
    }
    else if (delegate->presetExists (targetCategory, name))
    {
        // Save is disabled here as well as hidden, so textEditorReturnKeyPressed does nothing
        // while the name is taken.
        overwriteButton.setVisible (true);
        saveButton.setVisible (false);
        saveButton.enabled = false;
    }
    else
    {
        overwriteButton.setVisible (false);
        saveButton.setVisible (true);
        saveButton.enabled = true;
    }

    if (saveButton.enabled != wasEnabled)
        saveButton.repaint();
}

void PMSaveAs::textEditorTextChanged (juce::TextEditor&)
{
    updateButtons();
}

void PMSaveAs::textEditorReturnKeyPressed (juce::TextEditor&)
{
    // Return saves a new preset; it never overwrites one.
    if (saveButton.isVisible() && saveButton.enabled)
        simpleButtonClicked (&saveButton);
}

void PMSaveAs::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    // Escape cancels even with a valid name typed, freeing any held data.
    simpleButtonClicked (&cancelButton);
}

void PMSaveAs::simpleButtonClicked (PMSimpleButton* button)
{
    if (button == &saveButton || button == &overwriteButton)
    {
        // Kept when nothing was saved: the user may try again.
        if (delegate->savePresetAs (targetCategory, textInput.getText(), presetData.get()))
            presetData.reset();
    }
    else if (button == &cancelButton)
    {
        // The data is freed before the delegate is asked to close the panel, so a closed panel
        // holds none.
        presetData.reset();
        delegate->closeSavePanel();
    }
}
