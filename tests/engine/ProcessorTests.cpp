// The processor as the host's counterpart: identity, parameters, buses, programs.

#include "engine/ToviAudioProcessor.h"

#include <gtest/gtest.h>

// Each id is the parameter's name prefixed by its index (0 for Pan up to 3 for Crossover Freq),
// and every parameter has version hint 1, range 0 to 1 and default 0.5.
TEST (Processor, ParametersHaveFixedIdsNamesAndDefaults)
{
    ToviAudioProcessor processor;
    const auto& parameters = processor.getParameters();
    ASSERT_EQ (parameters.size(), 4);

    const char* ids[] = { "0Pan", "1Rolloff", "2Size", "3Crossover Freq" };
    const char* names[] = { "Pan", "Rolloff", "Size", "Crossover Freq" };

    for (int i = 0; i < 4; ++i)
    {
        // The cast gives null for any parameter that is not an AudioParameterFloat, and ASSERT_NE
        // then ends the test before that null is used.
        auto* parameter = dynamic_cast<juce::AudioParameterFloat*> (parameters[i]);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->getParameterID(), ids[i]);
        EXPECT_EQ (parameter->getVersionHint(), 1);
        EXPECT_EQ (parameter->getName (100), names[i]);
        EXPECT_EQ (parameter->getParameterIndex(), i);
        // The default comes through the base class as a normalised value, and get() gives the
        // plain one; with a 0 to 1 range both are 0.5.
        EXPECT_EQ (parameters[i]->getDefaultValue(), 0.5f);
        EXPECT_EQ (parameter->get(), 0.5f);
        EXPECT_EQ (parameter->range.start, 0.0f);
        EXPECT_EQ (parameter->range.end, 1.0f);
        EXPECT_EQ (parameter->getLabel(), "");
        EXPECT_TRUE (parameter->isAutomatable());
        EXPECT_FALSE (parameter->isMetaParameter());

        // Plain and normalised values coincide.
        parameter->setValueNotifyingHost (0.3f);
        // setValueNotifyingHost takes a normalised value, and the 0 to 1 range maps it back to the
        // same plain 0.3, within float rounding.
        EXPECT_FLOAT_EQ (parameter->get(), 0.3f);
        // The text for a normalised 0.25 has seven decimals and no label.
        EXPECT_EQ (parameters[i]->getText (0.25f, 100), "0.2500000");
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
        // Each case is a layout with one input bus and one output bus.
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }

    // The buses the processor starts with are named Input and Output, and both are stereo.
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getMainBusNumInputChannels(), 2);
    EXPECT_EQ (processor.getMainBusNumOutputChannels(), 2);
}

TEST (Processor, IdentityAndProgramsAsHostsSeeThem)
{
    ToviAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Tovi");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());

    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getProgramName (0), "Default");
    // There is only program 0, so selecting program 3 leaves program 0 current, and the rename
    // leaves its name as "Default".
    processor.setCurrentProgram (3);
    processor.changeProgramName (0, "Renamed");
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Default");
}

TEST (Processor, StartsWithPanLockOnAndMonoListenOff)
{
    ToviAudioProcessor processor;
    // Pan lock starts on, mono listen off, and the meter values at zero, read from their atomics.
    EXPECT_TRUE (processor.panLock.load());
    EXPECT_FALSE (processor.monoListen.load());
    EXPECT_EQ (processor.peakLeft.load(), 0.0f);
    EXPECT_EQ (processor.peakRight.load(), 0.0f);
    EXPECT_EQ (processor.correlation.load(), 0.0f);
}
