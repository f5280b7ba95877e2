#pragma once

#include "editor/HBAssetManager.h"
#include "editor/HBWindowZoom.h"

#include <juce_audio_processors/juce_audio_processors.h>

class ToviAudioProcessor;

// The plug-in's editor window, 600 x 335.
class ToviAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit ToviAudioProcessorEditor (ToviAudioProcessor&);

    void paint (juce::Graphics&) override;
    void resized() override;

    // The host's content scale is combined with the window zoom there.
    void setScaleFactor (float newScale) override;

private:
    HBWindowZoom zoom;
    HBAssetManager assets;
    ToviAudioProcessor* processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToviAudioProcessorEditor)
};
