/*
 * Each harness owns one processor and an empty MIDI buffer; tests set parameters with set or
 * setAll, may choose a mono input, call prepare, then run. run cuts the signals into blocks,
 * processes each block in place in one stereo buffer and copies it back, so both outputs are as
 * long as the left input.
 */
#pragma once

#include "plugin/ToviAudioProcessor.h"
#include "tests/support/Signals.h"

#include <utility>

// Drives a ToviAudioProcessor the way a host does: set parameters, prepare, then stream a signal
// through processBlock in fixed-size blocks.
struct ProcessorHarness
{
    ToviAudioProcessor processor;
    juce::MidiBuffer midi;

    // The value goes unchanged to setValueNotifyingHost, chosen by its position in the processor's
    // parameter list.
    void set (int parameterIndex, float plainValue)
    {
        processor.getParameters()[parameterIndex]->setValueNotifyingHost (plainValue);
    }

    void setAll (float pan, float rolloff, float size, float crossover)
    {
        set (ParameterIndex::pan, pan);
        set (ParameterIndex::rolloff, rolloff);
        set (ParameterIndex::size, size);
        set (ParameterIndex::crossover, crossover);
    }

    void useMonoInput()
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::mono());
        layout.outputBuses.add (juce::AudioChannelSet::stereo());
        processor.setBusesLayout (layout);
    }

    void prepare (double sampleRate, int blockSize = 256)
    {
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
    }

    // Streams (left, right) through the processor; returns the two output channels.
    std::pair<signals::Signal, signals::Signal> run (const signals::Signal& left, const signals::Signal& right,
                                                     int blockSize = 256)
    {
        signals::Signal outLeft (left.size()), outRight (left.size());
        juce::AudioBuffer<float> buffer (2, blockSize);

        // The last block is shorter: 600 samples in blocks of 256 go through as 256, 256 and 88.
        for (size_t start = 0; start < left.size(); start += (size_t) blockSize)
        {
            const int n = (int) std::min ((size_t) blockSize, left.size() - start);
            // Resizes to n keeping the allocation. The right signal must be at least as long as
            // the left, since its samples are read at the same offsets.
            buffer.setSize (2, n, false, false, true);
            buffer.copyFrom (0, 0, left.data() + start, n);
            buffer.copyFrom (1, 0, right.data() + start, n);
            processor.processBlock (buffer, midi);
            std::copy (buffer.getReadPointer (0), buffer.getReadPointer (0) + n, outLeft.begin() + (long) start);
            std::copy (buffer.getReadPointer (1), buffer.getReadPointer (1) + n, outRight.begin() + (long) start);
        }

        return { outLeft, outRight };
    }
};
