/*
 * Gives tests static helpers that load a plug-in bundle through JUCE's VST3 hosting: describe
 * scans the bundle file and keeps the first type it reports, load builds an instance from that
 * description with its own format manager, and parameter finds one by id through PluginAccess. A
 * failed load records a non-fatal test failure and returns null, so callers check the pointer
 * before use.
 */
#pragma once

#include "BuildPaths.h"
#include "tools/tovi-render/PluginAccess.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <memory>

// Loads the built Tovi.vst3 bundle (or another one) through JUCE's VST3 hosting, as a host
// application does. What it must show is PluginIdentity.h.
struct HostedPlugin
{
    // A layout of one input and one output bus.
    static juce::AudioProcessor::BusesLayout layout (juce::AudioChannelSet in, juce::AudioChannelSet out)
    {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add (in);
        l.outputBuses.add (out);
        return l;
    }

    static juce::File bundle() { return juce::File (BuildPaths::vst3Bundle); }

    static juce::PluginDescription describe (const juce::File& from = bundle())
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile (types, from.getFullPathName());
        // When the scan finds nothing, the empty description makes createPluginInstance fail in
        // load, which reports the error text.
        return types.isEmpty() ? juce::PluginDescription() : *types[0];
    }

    static std::unique_ptr<juce::AudioPluginInstance> load (double sampleRate = 48000.0, int blockSize = 512,
                                                            const juce::File& from = bundle())
    {
        juce::AudioPluginFormatManager formats;
        // The manager takes ownership of the format object.
        formats.addFormat (new juce::VST3PluginFormat());
        juce::String error;
        auto instance = formats.createPluginInstance (describe (from), sampleRate, blockSize, error);
        // ADD_FAILURE lets the test keep running; each caller then stops on its own null check.
        if (instance == nullptr)
            ADD_FAILURE() << "the bundle did not load: " << error;
        return instance;
    }

    static juce::AudioProcessorParameter* parameter (juce::AudioPluginInstance& instance, const juce::String& id)
    {
        return PluginAccess::parameter (instance, id);
    }
};
