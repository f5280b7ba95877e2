#include "editor/ToviAudioProcessorEditor.h"

#include "engine/ToviAudioProcessor.h"

ToviAudioProcessorEditor::ToviAudioProcessorEditor (ToviAudioProcessor& p)
    : AudioProcessorEditor (p),
      assets (HBAssetManager::locateArchive()),
      processor (&p)
{
    zoom.init (this, &p.globalSettings, &assets);
    setSize (600, 335);
}

void ToviAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff1a262a));
    g.setColour (juce::Colour (0xffc8c1b9));
    g.setFont (24.0f);
    g.drawText (processor->getName(), getLocalBounds(), juce::Justification::centred);
}

void ToviAudioProcessorEditor::resized()
{
    zoom.button.setBounds (14, 66, 18, 18);
    zoom.list.setBounds (14, 86, 80, zoom.getListHeight());
}

void ToviAudioProcessorEditor::setScaleFactor (float newScale)
{
    zoom.setHostScale (newScale);
}
