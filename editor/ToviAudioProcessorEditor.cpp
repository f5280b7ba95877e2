#include "editor/ToviAudioProcessorEditor.h"

#include "engine/ToviAudioProcessor.h"

ToviAudioProcessorEditor::ToviAudioProcessorEditor (ToviAudioProcessor& p)
    : AudioProcessorEditor (p),
      processor (&p)
{
    setSize (600, 335);
}

void ToviAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff1a262a));
    g.setColour (juce::Colour (0xffc8c1b9));
    g.setFont (24.0f);
    g.drawText (processor->getName(), getLocalBounds(), juce::Justification::centred);
}
