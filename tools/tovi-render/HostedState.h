#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The state bytes a hosted VST3 plug-in keeps for itself (its component state), reached through
// JUCE's host-side state format. For a JUCE-built plug-in these are the plug-in's own state
// followed by the wrapper's private data.
namespace HostedState
{
    // Nothing when the host-side state has no component state.
    std::optional<juce::MemoryBlock> componentState (juce::AudioPluginInstance& plugin);

    // Hands `bytes` to the plug-in as its component state. False when the host-side state could
    // not be built.
    bool setComponentState (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& bytes);
}
