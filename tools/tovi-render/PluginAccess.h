#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// What a host needs of a loaded Tovi VST3 beyond JUCE's plug-in instance: its parameters by ID,
// and the state bytes the plug-in keeps for itself (its component state), reached through JUCE's
// host-side state format. For a JUCE-built plug-in the component state is the plug-in's own state
// followed by the wrapper's private data.
namespace PluginAccess
{
    // The parameter whose ID is `id` ("0Pan"); a VST3 host sees it as the ID's hash. Null when the
    // plug-in has no such parameter.
    juce::AudioProcessorParameter* parameter (juce::AudioPluginInstance& plugin, const juce::String& id);

    // Nothing when the host-side state has no component state.
    std::optional<juce::MemoryBlock> componentState (juce::AudioPluginInstance& plugin);

    // Hands `bytes` to the plug-in as its component state. False when the host-side state could
    // not be built.
    bool setComponentState (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& bytes);
}
