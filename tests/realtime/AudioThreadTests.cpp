// The audio thread never allocates and never takes a lock: prepareToPlay and processBlock are
// run under a spy that counts every heap allocation and lock acquisition of the calling thread.

#include "tests/realtime/RealtimeSpy.h"
#include "tests/support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <limits>
#include <mutex>
#include <random>

TEST (RealtimeSpy, SeesAllocationsAndLocks)
{
    // The spy must be able to fail the tests below.
    std::mutex mutex;
    RealtimeSpy::Counts counts;
    {
        RealtimeSpy::Scope spy;
        auto* p = new int (1);
        delete p;
        juce::String text ("a string long enough to need the heap for its characters");
        text << text;
        { const std::lock_guard<std::mutex> lock (mutex); }
        juce::CriticalSection section;
        { const juce::ScopedLock lock (section); }
        counts = spy.counts();
    }
    EXPECT_GE (counts.allocations, 2);
    EXPECT_GE (counts.locks, 2);
}

TEST (AudioThread, PrepareAndProcessNeitherAllocateNorLock)
{
    ProcessorHarness h;
    std::mt19937 rng (3);
    std::uniform_real_distribution<float> value (0.0f, 1.0f);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    auto& processor = h.processor;

    for (double rate : { 22050.0, 44100.0, 96000.0, 192000.0 })
    {
        processor.setRateAndBufferSizeDetails (rate, 512);

        RealtimeSpy::Counts counts;
        {
            RealtimeSpy::Scope spy;
            processor.prepareToPlay (rate, 512);
            counts = spy.counts();
        }
        EXPECT_EQ (counts.allocations, 0) << "prepareToPlay at " << rate;
        EXPECT_EQ (counts.locks, 0) << "prepareToPlay at " << rate;

        long allocations = 0, locks = 0;
        for (int block = 0; block < 400; ++block)
        {
            // The host moves every control between blocks (outside the audio thread's work).
            for (int i = 0; i < ParameterIndex::count; ++i)
                h.set (i, value (rng));
            processor.monoListen = block % 50 < 10;

            for (int ch = 0; ch < 2; ++ch)
                for (int n = 0; n < 512; ++n)
                    buffer.setSample (ch, n, value (rng) - 0.5f);

            // Now and then a block with a NaN: the chain's recovery runs on the audio thread too.
            if (block % 41 == 5)
                buffer.setSample (block % 2, 3, std::numeric_limits<float>::quiet_NaN());

            const int length = block % 37 == 0 ? 0 : 1 + block % 512;   // includes empty blocks
            juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, length);

            RealtimeSpy::Scope spy;
            processor.processBlock (view, midi);
            allocations += spy.counts().allocations;
            locks += spy.counts().locks;
        }
        EXPECT_EQ (allocations, 0) << "processBlock at " << rate;
        EXPECT_EQ (locks, 0) << "processBlock at " << rate;
    }
}
