// The LV2 wrapper driven directly, as an LV2 host's audio thread drives it: port buffers, the
// start after activation, shared buffers and bad control values; and a preset chosen in the
// host's preset menu while the editor is open.

#include "BuildPaths.h"
#include "editor/ToviAudioProcessorEditor.h"
#include "lv2/Lv2Plugin.h"
#include "tests/lv2/MachineFactoryPresets.h"
#include "tests/support/ProcessorHarness.h"

#include <lv2/atom/atom.h>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 128;

    // One plug-in instance with its port buffers. Audio goes in through `input` and comes out of
    // `output`; how the ports share buffers is up to the test.
    struct Rig
    {
        Lv2Plugin plugin { rate, nullptr };
        std::array<std::vector<float>, 4> buffers { std::vector<float> (blockSize), std::vector<float> (blockSize),
                                                    std::vector<float> (blockSize), std::vector<float> (blockSize) };
        std::array<float, ParameterIndex::count> controls { 0.5f, 0.5f, 0.5f, 0.5f };
        std::array<float*, 4> ports {};   // buffer of each audio port

        // ports[i] = buffers[connection[i]], in port order: in left, in right, out left, out right.
        explicit Rig (std::array<int, 4> connection = { 0, 1, 2, 3 })
        {
            for (uint32_t port = 0; port < 4; ++port)
            {
                ports[port] = buffers[(size_t) connection[port]].data();
                plugin.connectPort (port, ports[port]);
            }
            for (int i = 0; i < ParameterIndex::count; ++i)
                plugin.connectPort (Lv2Ports::controlPort (i), &controls[(size_t) i]);
        }

        // Runs one block of `left`/`right` and returns the output, left then right.
        std::vector<float> run (const std::vector<float>& left, const std::vector<float>& right)
        {
            std::copy (left.begin(), left.end(), ports[Lv2Ports::inputLeft]);
            std::copy (right.begin(), right.end(), ports[Lv2Ports::inputRight]);
            plugin.run ((uint32_t) blockSize);
            std::vector<float> out (ports[Lv2Ports::outputLeft], ports[Lv2Ports::outputLeft] + blockSize);
            out.insert (out.end(), ports[Lv2Ports::outputRight], ports[Lv2Ports::outputRight] + blockSize);
            return out;
        }
    };

    struct Noise
    {
        std::mt19937 rng { 9 };
        std::uniform_real_distribution<float> value { -0.5f, 0.5f };
        std::vector<float> next()
        {
            std::vector<float> block (blockSize);
            for (auto& sample : block)
                sample = value (rng);
            return block;
        }
    };

    float largestDifference (const std::vector<float>& a, const std::vector<float>& b)
    {
        float worst = a.size() == b.size() ? 0.0f : 1e9f;
        for (size_t i = 0; i < std::min (a.size(), b.size()); ++i)
            worst = std::max (worst, std::abs (a[i] - b[i]));
        return worst;
    }
}

TEST (Lv2Plugin, StartsOnThePortValuesAsAPreparedProcessorStartsOnItsParameters)
{
    // The host's values when the plug-in is activated take effect at once, with no glide from the
    // defaults; so does a fresh start after a second activation.
    const std::array<float, 4> values { 0.9f, 0.8f, 1.0f, 0.3f };

    Rig rig;
    rig.controls = values;

    for (int activation = 0; activation < 2; ++activation)
    {
        ProcessorHarness reference;
        reference.setAll (values[0], values[1], values[2], values[3]);
        reference.prepare (rate, blockSize);

        rig.plugin.activate();
        Noise noise;
        float worst = 0.0f;
        for (int block = 0; block < 50; ++block)
        {
            const auto left = noise.next(), right = noise.next();
            const auto out = rig.run (left, right);

            juce::AudioBuffer<float> expected (2, blockSize);
            std::copy (left.begin(), left.end(), expected.getWritePointer (0));
            std::copy (right.begin(), right.end(), expected.getWritePointer (1));
            reference.processor.processBlock (expected, reference.midi);

            std::vector<float> flat (expected.getReadPointer (0), expected.getReadPointer (0) + blockSize);
            flat.insert (flat.end(), expected.getReadPointer (1), expected.getReadPointer (1) + blockSize);
            worst = std::max (worst, largestDifference (out, flat));
        }
        rig.plugin.deactivate();
        EXPECT_EQ (worst, 0.0f) << "activation " << activation;
    }
}

TEST (Lv2Plugin, SoundsTheSameWhateverBuffersTheHostShares)
{
    // Hosts may process in place, and may hand one buffer to an input and the other output.
    struct Case { const char* name; std::array<int, 4> connection; };
    const Case cases[] = { { "in place", { 0, 1, 0, 1 } },
                           { "crosswise", { 0, 1, 1, 0 } },
                           { "left out on right in", { 0, 1, 1, 3 } },
                           { "right out on left in", { 0, 1, 2, 0 } } };

    for (const auto& c : cases)
    {
        Rig separate, shared (c.connection);
        separate.controls = shared.controls = { 0.2f, 0.7f, 0.9f, 0.4f };
        separate.plugin.activate();
        shared.plugin.activate();

        Noise noise;
        float worst = 0.0f;
        for (int block = 0; block < 20; ++block)
        {
            const auto left = noise.next(), right = noise.next();
            worst = std::max (worst, largestDifference (separate.run (left, right), shared.run (left, right)));
        }
        EXPECT_EQ (worst, 0.0f) << c.name;
    }
}

TEST (Lv2Plugin, ANaNInAControlPortLeavesItsParameterAsItWas)
{
    // A NaN would poison the filters for good; the plug-in keeps the last good value instead.
    Rig steady, poisoned;
    steady.controls = poisoned.controls = { 0.9f, 0.6f, 0.8f, 0.5f };
    steady.plugin.activate();
    poisoned.plugin.activate();

    Noise noise;
    float worst = 0.0f;
    bool finite = true;
    for (int block = 0; block < 40; ++block)
    {
        if (block == 10)
            poisoned.controls = { std::nanf (""), std::nanf (""), std::nanf (""), std::nanf ("") };

        const auto left = noise.next(), right = noise.next();
        const auto a = steady.run (left, right), b = poisoned.run (left, right);
        for (float sample : b)
            finite = finite && std::isfinite (sample);
        worst = std::max (worst, largestDifference (a, b));
    }

    EXPECT_TRUE (finite);
    EXPECT_EQ (worst, 0.0f);
    EXPECT_FLOAT_EQ (poisoned.plugin.processor->getParameters()[ParameterIndex::pan]->getValue(), 0.9f);
}

namespace
{
    // The URID map a host hands the plug-in.
    struct UridMap
    {
        std::map<std::string, LV2_URID> ids;
        LV2_URID_Map map { this, [] (LV2_URID_Map_Handle h, const char* text) -> LV2_URID
                           {
                               auto& known = static_cast<UridMap*> (h)->ids;
                               return known.emplace (text, (LV2_URID) known.size() + 1).first->second;
                           } };
        LV2_Feature feature { LV2_URID__map, &map };

        LV2_URID operator() (const char* text) { return map.map (map.handle, text); }
    };

    // The state of a preset as a host hands it to the plug-in's restore: each property's bytes and
    // type.
    struct PresetState
    {
        struct Value { juce::MemoryBlock bytes; LV2_URID type; };
        std::map<LV2_URID, Value> properties;

        static const void* retrieve (LV2_State_Handle h, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags)
        {
            auto& state = *static_cast<PresetState*> (h);
            const auto found = state.properties.find (key);
            if (found == state.properties.end())
                return nullptr;
            *size = found->second.bytes.getSize();
            *type = found->second.type;
            *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
            return found->second.bytes.getData();
        }
    };

    juce::MemoryBlock atomString (const juce::String& text)
    {
        return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8() + 1);   // with its zero
    }
}

TEST (Lv2Plugin, APresetChosenInTheHostShowsInTheOpenEditor)
{
    // "Wide Room / Hall Side" chosen in a host's preset menu while the editor is open: the knobs
    // show its values and the preset bar names it, as the library's own preset when the library
    // lists it and as a preset it does not list otherwise. The pan lock stays as it was; Pan is
    // the preset's too, since the host sets its port to it.
    const auto file = juce::File (BuildPaths::factoryPresets).getChildFile ("03_Wide Room/02_Hall Side.tovipreset");
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    const std::array<float, 4> values { 0.8f, 0.7f, 0.9f, 0.4f };   // its row in the factory table

    for (const bool listed : { true, false })
    {
        for (const bool panLock : { true, false })
        {
            installFactoryPresets (listed);
            UridMap urids;
            const LV2_Feature* features[] = { &urids.feature, nullptr };
            Lv2Plugin plugin (rate, features);
            plugin.processor->panLock = panLock;

            // The host's UI thread runs JUCE's messages while the editor is open.
            Lv2UiEventLoop loop;
            std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.processor->createEditorIfNeeded());
            auto* tovi = dynamic_cast<ToviAudioProcessorEditor*> (editor.get());
            ASSERT_NE (tovi, nullptr);

            PresetState state;
            state.properties[urids (Lv2Ports::presetKeyUri)] = { bytes, urids (LV2_ATOM__Chunk) };
            state.properties[urids (Lv2Ports::presetCategoryKeyUri)] = { atomString ("Wide Room"), urids (LV2_ATOM__String) };
            state.properties[urids (Lv2Ports::presetNameKeyUri)] = { atomString ("Hall Side"), urids (LV2_ATOM__String) };
            ASSERT_EQ (plugin.restore (PresetState::retrieve, &state), LV2_STATE_SUCCESS);

            loop.dispatchPendingMessages();
            tovi->timerCallback();

            const auto label = juce::String (listed ? "listed" : "not listed") + (panLock ? ", pan lock on" : ", pan lock off");
            const auto& bar = tovi->presetController.view.presetBar.entry;
            EXPECT_EQ (bar.name, "Hall Side") << label;
            EXPECT_EQ (bar.valid, listed) << label;
            EXPECT_EQ (tovi->panLockButton.isOn, panLock) << label;
            EXPECT_EQ (plugin.processor->panLock.load(), panLock) << label;

            const std::array<float, 4> shown { tovi->panKnob.getValue(), tovi->rolloffKnob.getValue(),
                                               tovi->sizeKnob.getValue(), tovi->crossoverKnob.getValue() };
            for (size_t i = 0; i < 4; ++i)
            {
                EXPECT_FLOAT_EQ (shown[i], values[i]) << label << ", parameter " << i;
                EXPECT_FLOAT_EQ (plugin.processor->getParameters()[(int) i]->getValue(), values[i]) << label << ", parameter " << i;
            }

            plugin.processor->editorBeingDeleted (editor.get());
            editor.reset();
        }
    }
}

TEST (Lv2Plugin, APresetChosenRightAfterASessionRestoreOnTheHostsThreadIsTheCurrentOne)
{
    // A host restores a session (whose record names General / Default) and then the preset the
    // user picks, both on a thread of its own, before the message thread has run: once it runs,
    // the preset picked last is current and the editor's preset bar names it.
    installFactoryPresets (true);
    UridMap urids;
    const LV2_Feature* features[] = { &urids.feature, nullptr };
    Lv2Plugin plugin (rate, features);

    juce::MemoryBlock session;
    plugin.processor->getStateInformation (session);
    ASSERT_EQ (session.getSize(), (size_t) ToviAudioProcessor::recordSizeWithPreset);

    juce::MemoryBlock preset;
    ASSERT_TRUE (juce::File (BuildPaths::factoryPresets).getChildFile ("03_Wide Room/02_Hall Side.tovipreset").loadFileAsData (preset));

    PresetState sessionState, presetState;
    sessionState.properties[urids (Lv2Ports::stateKeyUri)] = { session, urids (LV2_ATOM__Chunk) };
    presetState.properties[urids (Lv2Ports::presetKeyUri)] = { preset, urids (LV2_ATOM__Chunk) };
    presetState.properties[urids (Lv2Ports::presetCategoryKeyUri)] = { atomString ("Wide Room"), urids (LV2_ATOM__String) };
    presetState.properties[urids (Lv2Ports::presetNameKeyUri)] = { atomString ("Hall Side"), urids (LV2_ATOM__String) };

    // The host's UI thread runs JUCE's messages while the editor is open.
    Lv2UiEventLoop loop;
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.processor->createEditorIfNeeded());
    auto* tovi = dynamic_cast<ToviAudioProcessorEditor*> (editor.get());
    ASSERT_NE (tovi, nullptr);

    std::thread host ([&]
    {
        EXPECT_EQ (plugin.restore (PresetState::retrieve, &sessionState), LV2_STATE_SUCCESS);
        EXPECT_EQ (plugin.restore (PresetState::retrieve, &presetState), LV2_STATE_SUCCESS);
    });
    host.join();

    loop.dispatchPendingMessages();

    EXPECT_EQ (plugin.processor->presetLibrary.current.name, "Hall Side");
    EXPECT_TRUE (plugin.processor->presetLibrary.current.valid);
    EXPECT_EQ (tovi->presetController.view.presetBar.entry.name, "Hall Side");

    // The state a host saves now names it too.
    juce::MemoryBlock saved;
    plugin.processor->getStateInformation (saved);
    ASSERT_EQ (saved.getSize(), (size_t) ToviAudioProcessor::recordSizeWithPreset);
    juce::MemoryInputStream in (saved, false);
    in.setPosition (49);
    EXPECT_EQ (in.readInt(), juce::String ("Wide Room").hashCode());
    EXPECT_EQ (in.readInt(), juce::String ("Hall Side").hashCode());

    plugin.processor->editorBeingDeleted (editor.get());
    editor.reset();
}

TEST (Lv2Plugin, APresetWhoseFileThePlugInRefusesChangesNothing)
{
    UridMap urids;
    const LV2_Feature* features[] = { &urids.feature, nullptr };
    Lv2Plugin plugin (rate, features);
    const auto before = plugin.processor->getParameters()[ParameterIndex::size]->getValue();

    // A header whose length field disagrees with the file's length.
    juce::MemoryBlock file;
    ASSERT_TRUE (juce::File (BuildPaths::factoryPresets).getChildFile ("03_Wide Room/02_Hall Side.tovipreset").loadFileAsData (file));
    file.append ("x", 1);

    PresetState state;
    state.properties[urids (Lv2Ports::presetKeyUri)] = { file, urids (LV2_ATOM__Chunk) };
    state.properties[urids (Lv2Ports::presetNameKeyUri)] = { atomString ("Hall Side"), urids (LV2_ATOM__String) };

    EXPECT_NE (plugin.restore (PresetState::retrieve, &state), LV2_STATE_SUCCESS);
    EXPECT_EQ (plugin.processor->getParameters()[ParameterIndex::size]->getValue(), before);
    EXPECT_NE (plugin.processor->presetLibrary.current.name, "Hall Side");
}
