// The built VST3 bundle, loaded through JUCE's VST3 hosting: what a host sees and hears.

#include "BuildPaths.h"
#include "tests/host/HostedPlugin.h"
#include "tests/host/PluginIdentity.h"
#include "tests/support/ReferenceChain.h"

#include <gtest/gtest.h>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wpedantic", "-Wshadow", "-Wsign-conversion", "-Wzero-as-null-pointer-constant",
                                     "-Wextra", "-Wnon-virtual-dtor")
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstunits.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

namespace
{
    const auto& parameters = PluginIdentity::parameters;
    constexpr int numParameters = static_cast<int> (std::size (PluginIdentity::parameters));
    const auto layout = &HostedPlugin::layout;

    // The parameter set of the plug-in's state without a preset reference: the four values, eight
    // fixed words and the pan-lock switch.
    juce::MemoryBlock parameterRecord (std::array<float, 4> values)
    {
        juce::MemoryBlock record;
        juce::MemoryOutputStream out (record, false);

        for (float v : values)
            out.writeFloat (v);

        for (int i = 0; i < 8; ++i)
            out.writeInt (8388608);

        out.writeByte (1);
        return record;
    }

    // A preset reference as the state holds it: the name hashes of the category and the preset.
    juce::MemoryBlock hashes (const juce::String& category, const juce::String& preset)
    {
        juce::MemoryOutputStream out;
        out.writeInt (category.hashCode());
        out.writeInt (preset.hashCode());
        return out.getMemoryBlock();
    }

    juce::MemoryBlock prefix (const juce::MemoryBlock& block, size_t size)
    {
        return juce::MemoryBlock (block.getData(), std::min (size, block.getSize()));
    }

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

TEST (HostedPlugin, ShowsItsIdentity)
{
    const auto description = HostedPlugin::describe();
    EXPECT_EQ (description.name, PluginIdentity::name);
    EXPECT_EQ (description.manufacturerName, PluginIdentity::manufacturer);
    EXPECT_EQ (description.version, PluginIdentity::version);
    EXPECT_EQ (description.pluginFormatName, PluginIdentity::format);
    EXPECT_TRUE (description.category.contains (PluginIdentity::category)) << description.category;
    EXPECT_EQ (description.isInstrument, PluginIdentity::isInstrument);
    EXPECT_EQ (description.numInputChannels, PluginIdentity::inputChannels);
    EXPECT_EQ (description.numOutputChannels, PluginIdentity::outputChannels);

    auto instance = HostedPlugin::load();
    ASSERT_NE (instance, nullptr);
    EXPECT_EQ (instance->getName(), PluginIdentity::name);
    EXPECT_EQ (instance->acceptsMidi(), PluginIdentity::acceptsMidi);
    EXPECT_EQ (instance->producesMidi(), PluginIdentity::producesMidi);
    EXPECT_EQ (instance->hasEditor(), PluginIdentity::hasEditor);

    // The tail reaches the host in samples, at the rate it plays at.
    instance->prepareToPlay (48000.0, 512);
    EXPECT_EQ (instance->getTailLengthSeconds(), PluginIdentity::tailSeconds);
    instance->releaseResources();

    // The pan-lock byte follows the four values and eight fixed words of the state's record.
    const auto state = PluginAccess::componentState (*instance);
    ASSERT_TRUE (state.has_value());
    ASSERT_GE (state->getSize(), 49u);
    EXPECT_EQ (static_cast<const char*> (state->getData())[48] != 0, PluginIdentity::panLockAtStart);
}

TEST (HostedPlugin, ShowsItsParametersWithTheirIdsNamesAndDefaults)
{
    auto instance = HostedPlugin::load();
    ASSERT_NE (instance, nullptr);

    for (int i = 0; i < numParameters; ++i)
    {
        const auto& expected = parameters[i];
        SCOPED_TRACE (expected.id);
        auto* parameter = HostedPlugin::parameter (*instance, expected.id);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->getName (100), expected.name);
        EXPECT_EQ (parameter->getParameterIndex(), i);
        EXPECT_FLOAT_EQ (parameter->getValue(), expected.defaultValue);
        EXPECT_FLOAT_EQ (parameter->getDefaultValue(), expected.defaultValue);
        EXPECT_EQ (parameter->getLabel(), expected.label);
        EXPECT_EQ (parameter->getText (0.25f, 100), expected.textOfQuarter);
        EXPECT_TRUE (parameter->isAutomatable());
    }

    // The wrapper adds its bypass switch; nothing else.
    EXPECT_EQ (instance->getParameters().size(), numParameters + 1);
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

TEST (HostedPlugin, PublishesItsNamedPrograms)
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
    ASSERT_EQ (list.programCount, static_cast<int> (std::size (PluginIdentity::programs)));

    for (int k = 0; k < list.programCount; ++k)
    {
        Steinberg::Vst::String128 name {};
        ASSERT_EQ (units->getProgramName (list.id, k, name), Steinberg::kResultTrue);
        EXPECT_EQ (juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (name))),
                   PluginIdentity::programs[k]);
    }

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
        HostedPlugin::parameter (*instance, parameters[i].id)->setValueNotifyingHost (values[i]);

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
            HostedPlugin::parameter (*instance, parameters[i].id)->setValueNotifyingHost (values[i]);
        instance->getStateInformation (saved);
    }

    auto restored = HostedPlugin::load();
    ASSERT_NE (restored, nullptr);
    restored->setStateInformation (saved.getData(), (int) saved.getSize());

    const float expected[] = { 0.1f, 0.2f, 0.7f, 0.95f };
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR (HostedPlugin::parameter (*restored, parameters[i].id)->getValue(), expected[i], 1e-6f) << parameters[i].id;

    juce::MemoryBlock again;
    restored->getStateInformation (again);
    EXPECT_EQ (again, saved);
}

TEST (HostedPlugin, RestoringAStateThatNamesAFactoryPresetMakesItCurrent)
{
    // The build's factory presets, installed where the plug-in looks for them.
    const auto maker = juce::File (std::getenv ("XDG_DATA_DIRS")).getChildFile ("Hollbrink");
    ASSERT_TRUE (juce::File (BuildPaths::factoryPresets).copyDirectoryTo (maker.getChildFile ("Tovi/Factory Presets")));

    {
        auto instance = HostedPlugin::load();
        ASSERT_NE (instance, nullptr);

        // A fresh instance starts on General/Default, and its state says so.
        const auto initial = PluginAccess::componentState (*instance);
        ASSERT_TRUE (initial.has_value());
        ASSERT_GE (initial->getSize(), 57u);
        EXPECT_EQ (juce::MemoryBlock (static_cast<const char*> (initial->getData()) + 49, 8), hashes ("General", "Default"));

        // A record naming another installed preset: it becomes current and the state names it.
        const auto record = parameterRecord ({ 0.9f, 0.8f, 1.0f, 0.4f });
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

TEST (HostedPlugin, FindsItsPresetsWhereAndAsItsIdentitySays)
{
    using namespace PluginIdentity;

    // The data folders the test runner gives the plug-in.
    const auto userProductFolder = juce::File (std::getenv ("XDG_DATA_HOME")).getChildFile (presetFolder);
    const auto machineProductFolder = juce::File (std::getenv ("XDG_DATA_DIRS")).getChildFile (presetFolder);
    const auto userFolder = userProductFolder.getChildFile (userPresetFolder);
    const auto factoryFolder = machineProductFolder.getChildFile (factoryPresetFolder);
    const juce::ScopeGuard removeThem { [&]
    {
        userFolder.deleteRecursively();
        userProductFolder.getChildFile (juce::String ("Beside.") + presetExtension).deleteFile();
        machineProductFolder.getParentDirectory().deleteRecursively();
    } };

    // A preset file as the plug-in writes it: the header (magic, plug-in code, format word, total
    // length, little-endian) and the parameter set.
    const auto record = parameterRecord ({ 0.2f, 0.3f, 0.4f, 0.6f });
    juce::MemoryBlock withHeader;
    {
        juce::MemoryOutputStream out (withHeader, false);
        out.write ("kblHzyqW", 8);
        out.writeInt (0x01000000);
        out.writeInt (static_cast<int> (16 + record.getSize()));
        out << record;
    }

    // An older preset: the parameter set alone, recognised by its length.
    const auto headerless = [&record] (size_t length)
    {
        auto bytes = record;
        bytes.setSize (length, true);
        return bytes;
    };

    const juce::String extension = juce::String (".") + presetExtension;

    struct Case
    {
        juce::File file;
        juce::MemoryBlock bytes;
        juce::String category, preset;   // as the state names it
        bool listed;
    };

    const Case cases[] = {
        { factoryFolder.getChildFile ("01_Rooms/01_Hall" + extension), withHeader, "Rooms", "Hall", true },
        { userFolder.getChildFile ("Night" + extension), withHeader, userPresetFolder, "Night", true },
        { userFolder.getChildFile ("Old" + extension), headerless ((size_t) headerlessPresetLength), userPresetFolder, "Old", true },
        { userFolder.getChildFile ("Short" + extension), headerless ((size_t) headerlessPresetLength - 1), userPresetFolder, "Short", false },
        { userFolder.getChildFile ("Other.preset"), withHeader, userPresetFolder, "Other", false },
        { userProductFolder.getChildFile ("Beside" + extension), withHeader, userPresetFolder, "Beside", false },
    };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (c.file.getParentDirectory().createDirectory());
        ASSERT_TRUE (c.file.replaceWithData (c.bytes.getData(), c.bytes.getSize()));
    }

    auto instance = HostedPlugin::load();
    ASSERT_NE (instance, nullptr);

    // The state's size without a preset reference.
    ASSERT_TRUE (PluginAccess::setComponentState (*instance, record));
    const auto unnamed = PluginAccess::componentState (*instance);
    ASSERT_TRUE (unnamed.has_value());

    // A state naming a preset the plug-in lists keeps naming it; one naming anything else names
    // none.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFullPathName());
        auto named = record;
        named.append (hashes (c.category, c.preset).getData(), 8);

        ASSERT_TRUE (PluginAccess::setComponentState (*instance, named));
        const auto state = PluginAccess::componentState (*instance);
        ASSERT_TRUE (state.has_value());

        if (c.listed)
        {
            EXPECT_EQ (prefix (*state, named.getSize()), named);
            EXPECT_EQ (state->getSize(), unnamed->getSize() + 8);
        }
        else
        {
            EXPECT_EQ (prefix (*state, record.getSize()), record);
            EXPECT_EQ (state->getSize(), unnamed->getSize());
        }
    }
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
            HostedPlugin::parameter (*instance, parameters[i].id)->setValueNotifyingHost (values[i]);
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
