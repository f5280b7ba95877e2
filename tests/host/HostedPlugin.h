#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <memory>

// Loads the built Tovi.vst3 bundle through JUCE's VST3 hosting, as a host application does.
struct HostedPlugin
{
    static juce::File bundle() { return juce::File (TOVI_VST3_BUNDLE); }

    static juce::PluginDescription describe()
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile (types, bundle().getFullPathName());
        return types.isEmpty() ? juce::PluginDescription() : *types[0];
    }

    static std::unique_ptr<juce::AudioPluginInstance> load (double sampleRate = 48000.0, int blockSize = 512)
    {
        juce::AudioPluginFormatManager formats;
        formats.addFormat (new juce::VST3PluginFormat());
        juce::String error;
        auto instance = formats.createPluginInstance (describe(), sampleRate, blockSize, error);
        if (instance == nullptr)
            ADD_FAILURE() << "the bundle did not load: " << error;
        return instance;
    }

    // The parameter whose VST3 ID derives from `id`, as the host sees it.
    static juce::AudioProcessorParameter* parameter (juce::AudioPluginInstance& instance, const juce::String& id)
    {
        const auto hostId = juce::String (id.hashCode() & 0x7fffffff);
        for (auto* p : instance.getParameters())
            if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
                if (hosted->getParameterID() == hostId)
                    return p;
        return nullptr;
    }
};
