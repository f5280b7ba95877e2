// The built VST3 bundle, loaded through JUCE's VST3 hosting: what a host sees and hears.

#include "BuildPaths.h"
#include "tests/host/HostedPlugin.h"
#include "tests/support/ReferenceChain.h"

#include <gtest/gtest.h>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wpedantic", "-Wshadow", "-Wsign-conversion", "-Wzero-as-null-pointer-constant",
                                     "-Wextra", "-Wnon-virtual-dtor")
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstunits.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>

namespace
{
    const auto& ids = HostedPlugin::parameterIds;
    const auto& names = HostedPlugin::parameterNames;
    const auto layout = &HostedPlugin::layout;

    // What the plug-in played against what the reference chain plays.
    struct ReferenceComparison
    {
        float worstDifference = 0.0f;   // of any output sample
        float leftEnergy = 0.0f;        // of the plug-in's left output, so that silence cannot pass
    };

    // Runs `blocks` blocks of `blockSize` samples through the plug-in and through `reference`,
    // which glides to `controls` as the plug-in does; `fill` fills each block's stereo input.
    template <typename Fill>
    ReferenceComparison compareWithReference (juce::AudioPluginInstance& instance, ReferenceChain& reference,
                                              const ReferenceChain::Controls& controls, int blocks, int blockSize,
                                              Fill&& fill)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        std::vector<float> inL ((size_t) blockSize), inR ((size_t) blockSize), refL ((size_t) blockSize), refR ((size_t) blockSize);
        juce::MidiBuffer midi;
        ReferenceComparison result;

        for (int block = 0; block < blocks; ++block)
        {
            fill (buffer);
            std::copy_n (buffer.getReadPointer (0), blockSize, inL.begin());
            std::copy_n (buffer.getReadPointer (1), blockSize, inR.begin());
            instance.processBlock (buffer, midi);
            reference.setTargets (controls);
            reference.process (inL.data(), inR.data(), refL.data(), refR.data(), blockSize, false);

            for (int n = 0; n < blockSize; ++n)
            {
                result.worstDifference = std::max ({ result.worstDifference,
                                                     std::abs (buffer.getSample (0, n) - refL[(size_t) n]),
                                                     std::abs (buffer.getSample (1, n) - refR[(size_t) n]) });
                result.leftEnergy += buffer.getSample (0, n) * buffer.getSample (0, n);
            }
        }

        return result;
    }
}

TEST (HostedPlugin, IdentifiesItselfAsAStereoEffect)
{
    const auto description = HostedPlugin::describe();
    EXPECT_EQ (description.name, "Tovi");
    EXPECT_EQ (description.manufacturerName, "Hollbrink");
    EXPECT_EQ (description.version, "1.0.2");
    EXPECT_EQ (description.pluginFormatName, "VST3");
    EXPECT_TRUE (description.category.contains ("Fx"));
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.numInputChannels, 2);
    EXPECT_EQ (description.numOutputChannels, 2);
}

TEST (HostedPlugin, ShowsTheFourParametersWithTheirIdsAndNames)
{
    auto instance = HostedPlugin::load();
    ASSERT_NE (instance, nullptr);

    for (int i = 0; i < 4; ++i)
    {
        auto* parameter = HostedPlugin::parameter (*instance, ids[i]);
        ASSERT_NE (parameter, nullptr) << ids[i];
        EXPECT_EQ (parameter->getName (100), names[i]);
        EXPECT_EQ (parameter->getParameterIndex(), i);
        EXPECT_FLOAT_EQ (parameter->getValue(), 0.5f);
        EXPECT_FLOAT_EQ (parameter->getDefaultValue(), 0.5f);
        EXPECT_TRUE (parameter->isAutomatable());
    }

    // The wrapper adds its bypass switch; nothing else.
    EXPECT_EQ (instance->getParameters().size(), 5);
}

TEST (HostedPlugin, AcceptsOnlyAStereoOutput)
{
    auto instance = HostedPlugin::load();
    ASSERT_NE (instance, nullptr);

    EXPECT_FALSE (instance->setBusesLayout (layout (juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono())));
    EXPECT_FALSE (instance->setBusesLayout (layout (juce::AudioChannelSet::stereo(), juce::AudioChannelSet::mono())));
    EXPECT_TRUE (instance->setBusesLayout (layout (juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo())));
    EXPECT_EQ (instance->getTotalNumInputChannels(), 1);
    EXPECT_EQ (instance->getTotalNumOutputChannels(), 2);
    EXPECT_TRUE (instance->setBusesLayout (layout (juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo())));
}

TEST (HostedPlugin, PublishesOneNamedProgram)
{
    auto instance = HostedPlugin::load();
    ASSERT_NE (instance, nullptr);

    // The program list reaches hosts through the component's unit information; a program
    // without a name is refused by the VST3 validator.
    struct ComponentOf : juce::ExtensionsVisitor
    {
        Steinberg::Vst::IComponent* component = nullptr;
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
    } visitor;
    instance->getExtensions (visitor);
    ASSERT_NE (visitor.component, nullptr);

    Steinberg::Vst::IUnitInfo* units = nullptr;
    ASSERT_EQ (visitor.component->queryInterface (Steinberg::Vst::IUnitInfo::iid, reinterpret_cast<void**> (&units)),
               Steinberg::kResultOk);
    ASSERT_NE (units, nullptr);

    EXPECT_EQ (units->getProgramListCount(), 1);
    Steinberg::Vst::ProgramListInfo list {};
    ASSERT_EQ (units->getProgramListInfo (0, list), Steinberg::kResultTrue);
    EXPECT_EQ (list.programCount, 1);

    Steinberg::Vst::String128 name {};
    ASSERT_EQ (units->getProgramName (list.id, 0, name), Steinberg::kResultTrue);
    EXPECT_EQ (juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (name))), "Default");
    units->release();
}

TEST (HostedPlugin, ProcessesAudioAsThePanningChainSays)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;

    auto instance = HostedPlugin::load (rate, blockSize);
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (rate, blockSize);

    // The controls move after preparing, so the plug-in glides to them as it would in a session.
    const ReferenceChain::Controls controls { 0.9f, 0.8f, 1.0f, 0.3f };
    const float values[] = { controls.pan, controls.rolloff, controls.size, controls.crossover };
    for (int i = 0; i < 4; ++i)
        HostedPlugin::parameter (*instance, ids[i])->setValueNotifyingHost (values[i]);

    ReferenceChain reference;
    reference.prepare (rate, { 0.5f, 0.5f, 0.5f, 0.5f });

    std::mt19937 rng (5);
    std::uniform_real_distribution<float> noise (-0.5f, 0.5f);

    const auto played = compareWithReference (*instance, reference, controls, 200, blockSize, [&] (juce::AudioBuffer<float>& buffer)
    {
        for (int n = 0; n < blockSize; ++n)
        {
            buffer.setSample (0, n, noise (rng));
            buffer.setSample (1, n, noise (rng));
        }
    });

    EXPECT_LT (played.worstDifference, 1e-6f);
    EXPECT_GT (played.leftEnergy, 1.0f);
    instance->releaseResources();
}

TEST (HostedPlugin, StateRoundTripsThroughTheHost)
{
    juce::MemoryBlock saved;
    {
        auto instance = HostedPlugin::load();
        ASSERT_NE (instance, nullptr);
        const float values[] = { 0.1f, 0.2f, 0.7f, 0.95f };
        for (int i = 0; i < 4; ++i)
            HostedPlugin::parameter (*instance, ids[i])->setValueNotifyingHost (values[i]);
        instance->getStateInformation (saved);
    }

    auto restored = HostedPlugin::load();
    ASSERT_NE (restored, nullptr);
    restored->setStateInformation (saved.getData(), (int) saved.getSize());

    const float expected[] = { 0.1f, 0.2f, 0.7f, 0.95f };
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR (HostedPlugin::parameter (*restored, ids[i])->getValue(), expected[i], 1e-6f) << ids[i];

    juce::MemoryBlock again;
    restored->getStateInformation (again);
    EXPECT_EQ (again, saved);
}

TEST (HostedPlugin, RestoringAStateThatNamesAFactoryPresetMakesItCurrent)
{
    // The build's factory presets, installed where the plug-in looks for them.
    const auto maker = juce::File (std::getenv ("XDG_DATA_DIRS")).getChildFile ("Hollbrink");
    ASSERT_TRUE (juce::File (BuildPaths::factoryPresets).copyDirectoryTo (maker.getChildFile ("Tovi/Factory Presets")));

    const auto hashes = [] (const juce::String& category, const juce::String& preset)
    {
        juce::MemoryOutputStream out;
        out.writeInt (category.hashCode());
        out.writeInt (preset.hashCode());
        return out.getMemoryBlock();
    };

    const auto prefix = [] (const juce::MemoryBlock& block, size_t size)
    {
        return juce::MemoryBlock (block.getData(), std::min (size, block.getSize()));
    };

    {
        auto instance = HostedPlugin::load();
        ASSERT_NE (instance, nullptr);

        // A fresh instance starts on General/Default, and its state says so.
        const auto initial = PluginAccess::componentState (*instance);
        ASSERT_TRUE (initial.has_value());
        ASSERT_GE (initial->getSize(), 57u);
        EXPECT_EQ (juce::MemoryBlock (static_cast<const char*> (initial->getData()) + 49, 8), hashes ("General", "Default"));

        // A record naming another installed preset: it becomes current and the state names it.
        juce::MemoryBlock record;
        {
            juce::MemoryOutputStream out (record, false);
            for (float v : { 0.9f, 0.8f, 1.0f, 0.4f })
                out.writeFloat (v);
            for (int i = 0; i < 8; ++i)
                out.writeInt (8388608);
            out.writeByte (1);
        }
        auto named = record;
        named.append (hashes ("Wide Room", "Far Wall").getData(), 8);

        ASSERT_TRUE (PluginAccess::setComponentState (*instance, named));
        const auto restored = PluginAccess::componentState (*instance);
        ASSERT_TRUE (restored.has_value());
        EXPECT_EQ (prefix (*restored, 57), named);
        EXPECT_FLOAT_EQ (HostedPlugin::parameter (*instance, "0Pan")->getValue(), 0.9f);

        // A record naming a preset that is not installed leaves none current.
        auto missing = record;
        missing.append (hashes ("Wide Room", "No Such Preset").getData(), 8);
        ASSERT_TRUE (PluginAccess::setComponentState (*instance, missing));
        const auto withoutReference = PluginAccess::componentState (*instance);
        ASSERT_TRUE (withoutReference.has_value());
        EXPECT_EQ (prefix (*withoutReference, 49), record);
        EXPECT_EQ (withoutReference->getSize() + 8, restored->getSize());
    }

    maker.deleteRecursively();
}

TEST (HostedPlugin, ABlockWithInfinitiesOrNaNsDoesNotSilenceTheRest)
{
    // An upstream plug-in hands over one bad block. Its output stays finite, and from the next
    // block on the plug-in sounds exactly as a freshly prepared one fed the same audio.
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;
    const ReferenceChain::Controls controls { 0.8f, 0.7f, 0.9f, 0.4f };
    const float values[] = { controls.pan, controls.rolloff, controls.size, controls.crossover };
    const float infinity = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();

    struct Case { const char* name; int channel; int sample; float value; };   // channel 2: both
    const Case cases[] = {
        { "NaN in the left channel", 0, 100, nan },
        { "infinity in the right channel, first sample", 1, 0, infinity },
        { "minus infinity in both channels, last sample", 2, blockSize - 1, -infinity },
    };

    for (const auto& c : cases)
    {
        auto instance = HostedPlugin::load (rate, blockSize);
        ASSERT_NE (instance, nullptr);
        for (int i = 0; i < 4; ++i)
            HostedPlugin::parameter (*instance, ids[i])->setValueNotifyingHost (values[i]);
        instance->prepareToPlay (rate, blockSize);

        std::mt19937 rng (8);
        std::uniform_real_distribution<float> noise (-0.5f, 0.5f);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        const auto fillWithNoise = [&] (juce::AudioBuffer<float>& block)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int n = 0; n < blockSize; ++n)
                    block.setSample (ch, n, noise (rng));
        };

        // Long enough for every control to have settled.
        for (int block = 0; block < 120; ++block)
        {
            fillWithNoise (buffer);
            instance->processBlock (buffer, midi);
        }

        fillWithNoise (buffer);
        for (int ch = 0; ch < 2; ++ch)
            if (c.channel == ch || c.channel == 2)
                buffer.setSample (ch, c.sample, c.value);
        instance->processBlock (buffer, midi);

        for (int ch = 0; ch < 2; ++ch)
            for (int n = 0; n < blockSize; ++n)
                ASSERT_TRUE (std::isfinite (buffer.getSample (ch, n))) << c.name << ": channel " << ch << ", sample " << n;

        ReferenceChain reference;
        reference.prepare (rate, controls);
        const auto played = compareWithReference (*instance, reference, controls, 20, blockSize, fillWithNoise);

        EXPECT_LT (played.worstDifference, 1e-6f) << c.name;
        EXPECT_GT (played.leftEnergy, 1.0f) << c.name;
        instance->releaseResources();
    }
}

// The C library functions each built plug-in binary calls (its undefined dynamic symbols, as
// binutils' nm lists them) include none that changes the process's environment or working
// folder: a host's other threads read both at any time, and glibc's setenv is not safe against a
// concurrent getenv.
TEST (Bundles, NeverChangeTheHostsEnvironmentOrWorkingFolder)
{
    const juce::File binaries[] { juce::File (BuildPaths::vst3Bundle).getChildFile ("Contents/x86_64-linux/Tovi.so"),
                                  juce::File (BuildPaths::lv2Bundle).getChildFile ("Tovi.so") };

    for (const auto& binary : binaries)
    {
        SCOPED_TRACE (binary.getFullPathName());
        ASSERT_TRUE (binary.existsAsFile());

        juce::ChildProcess nm;
        ASSERT_TRUE (nm.start (juce::StringArray { "nm", "-D", "--undefined-only", binary.getFullPathName() }));
        const auto listing = nm.readAllProcessOutput();
        ASSERT_EQ (nm.getExitCode(), 0u);

        juce::StringArray imported;
        for (const auto& line : juce::StringArray::fromLines (listing))
            imported.add (line.fromLastOccurrenceOf (" ", false, false).upToFirstOccurrenceOf ("@", false, false));

        ASSERT_TRUE (imported.contains ("getenv"));   // read, which is fine

        for (const auto* name : { "setenv", "unsetenv", "putenv", "clearenv", "chdir", "fchdir" })
            EXPECT_FALSE (imported.contains (name)) << name;
    }
}
