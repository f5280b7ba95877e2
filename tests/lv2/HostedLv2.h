#pragma once

#include "BuildPaths.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

// Loads a Tovi.lv2 bundle through JUCE's LV2 hosting, as a host application does.
struct HostedLv2
{
    static constexpr const char* uri = "https://hollbrink.audio/plugins/tovi";
    static constexpr const char* symbols[] = { "pan", "rolloff", "size", "crossover_freq" };

    static juce::File builtBundle() { return juce::File (BuildPaths::lv2Bundle); }

    // JUCE's LV2 hosting searches the standard folders too, and a Tovi installed there would
    // stand in for the bundle under test. The test programs run through
    // tests/support/without-installed-tovi-lv2.sh, which hides installed copies (an empty folder
    // mounted over each), so a copy seen here means that did not work.
    static juce::String installedCopy()
    {
        const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
        for (const auto& folder : { home.getChildFile (".lv2"), juce::File ("/usr/lib/lv2"), juce::File ("/usr/local/lib/lv2") })
            if (folder.getChildFile ("Tovi.lv2/manifest.ttl").exists())
                return folder.getChildFile ("Tovi.lv2").getFullPathName();
        return {};
    }

    static juce::PluginDescription describe (juce::LV2PluginFormat& format, const juce::File& bundle)
    {
        EXPECT_EQ (installedCopy(), juce::String()) << "remove the installed Tovi.lv2 to test the built one";
        format.searchPathsForPlugins (juce::FileSearchPath (bundle.getParentDirectory().getFullPathName()), false, false);
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile (types, uri);
        return types.isEmpty() ? juce::PluginDescription() : *types[0];
    }

    static juce::PluginDescription describe (const juce::File& bundle = builtBundle())
    {
        juce::LV2PluginFormat format;
        return describe (format, bundle);
    }

    static std::unique_ptr<juce::AudioPluginInstance> load (double sampleRate = 48000.0, int blockSize = 512,
                                                            const juce::File& bundle = builtBundle())
    {
        juce::LV2PluginFormat format;
        const auto description = describe (format, bundle);
        juce::String error;
        auto instance = format.createInstanceFromDescription (description, sampleRate, blockSize, error);
        if (instance == nullptr)
            ADD_FAILURE() << "the LV2 bundle did not load: " << error;
        return instance;
    }

    // The parameter of the control port with this symbol (JUCE's LV2 hosting names it
    // "sym:<symbol>"); null when there is none.
    static juce::AudioProcessorParameter* parameter (juce::AudioPluginInstance& instance, const juce::String& symbol)
    {
        for (auto* p : instance.getParameters())
            if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
                if (hosted->getParameterID() == "sym:" + symbol)
                    return p;
        return nullptr;
    }

    // The plug-in's own state record inside the state string JUCE's LV2 hosting keeps (from
    // getStateInformation): the base64 text of the Tovi state property.
    static std::optional<juce::MemoryBlock> recordInState (const juce::MemoryBlock& state)
    {
        const auto text = state.toString();
        const auto key = juce::String ("<") + uri + "#state>";
        const int at = text.indexOf (key);
        if (at < 0)
            return std::nullopt;

        const auto literal = text.substring (at + key.length()).fromFirstOccurrenceOf ("\"", false, false)
                                                                 .upToFirstOccurrenceOf ("\"", false, false);
        juce::MemoryOutputStream record;
        if (! juce::Base64::convertFromBase64 (record, literal.removeCharacters (" \t\r\n")))
            return std::nullopt;
        return record.getMemoryBlock();
    }
};
