// The processor as the host's counterpart: parameter values, buses, programs. Who it is to a
// host (name, MIDI, parameter IDs, names and defaults, program names, the state it starts in) is
// checked through the built bundle against one table (tests/host/PluginIdentity.h).

#include "plugin/ToviAudioProcessor.h"

#include <gtest/gtest.h>

TEST (Processor, ParameterValuesAreTheirNormalisedValues)
{
    ToviAudioProcessor processor;
    const auto& parameters = processor.getParameters();
    ASSERT_EQ (parameters.size(), 4);

    for (int i = 0; i < 4; ++i)
    {
        auto* parameter = dynamic_cast<juce::AudioParameterFloat*> (parameters[i]);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->range.start, 0.0f);
        EXPECT_EQ (parameter->range.end, 1.0f);

        // Plain and normalised values coincide (the value text hosts show is checked with the
        // identity).
        for (const float value : { 0.0f, 0.3f, 1.0f })
        {
            parameter->setValueNotifyingHost (value);
            EXPECT_FLOAT_EQ (parameter->get(), value);
        }
    }
}

TEST (Processor, RequiresAStereoOutputAndAcceptsAnyInput)
{
    ToviAudioProcessor processor;

    struct Case { juce::AudioChannelSet in, out; bool accepted; };
    const Case cases[] = {
        { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo(), true },
        { juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo(), true },
        { juce::AudioChannelSet::create5point1(), juce::AudioChannelSet::stereo(), true },
        { juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono(), false },
        { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::mono(), false },
        { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::create5point1(), false },
    };

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }

    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getMainBusNumInputChannels(), 2);
    EXPECT_EQ (processor.getMainBusNumOutputChannels(), 2);
}

TEST (Processor, TheOneProgramCannotBeChangedOrRenamed)
{
    ToviAudioProcessor processor;
    ASSERT_EQ (processor.getNumPrograms(), 1);
    const auto name = processor.getProgramName (0);

    processor.setCurrentProgram (3);
    processor.changeProgramName (0, "Renamed");
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), name);
}
