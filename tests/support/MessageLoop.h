#pragma once

// A test's own message loop, and waiting for a condition with or without it.

#include "platform/QueuedWindowEvents.h"
#include "tests/support/DispatchMessages.h"

#include <juce_core/juce_core.h>

// Runs the message loop of a test until nothing is pending, then for `milliseconds` more (timers
// and asynchronous updates need real time to pass). X events that Xlib has already queued are
// handled too, as a host's loop handles them (see platform/QueuedWindowEvents.h).
inline void pumpMessages (int milliseconds = 0)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    do
    {
        while (juce::dispatchNextMessageOnSystemQueue (true)) {}

        // The wake-up event comes back from the X server after a round trip.
        for (int tries = 0; tries < 100 && wakeForQueuedWindowEvents(); ++tries)
        {
            juce::Thread::sleep (1);
            while (juce::dispatchNextMessageOnSystemQueue (true)) {}
        }

        if (milliseconds > 0)
            juce::Thread::sleep (1);
    }
    while (juce::Time::getMillisecondCounter() < end);
}

// What a test does between two looks at the condition it waits for.
enum class WhileWaiting
{
    sleep,          // nothing: other threads or other programs bring the condition about
    runMessages     // runs its message loop for a few milliseconds (pumpMessages): the condition
                    // waits for messages, timers or windows of this process
};

// Looks at `condition` every few milliseconds until it holds or `timeoutMs` has passed; true when
// it held. The bound is for real failures only: a busy machine gets there late, never too late.
template <typename Condition>
bool waitUntil (Condition&& condition, int timeoutMs, WhileWaiting meanwhile = WhileWaiting::sleep)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    for (;;)
    {
        if (condition())
            return true;

        if (juce::Time::getMillisecondCounter() > end)
            return false;

        if (meanwhile == WhileWaiting::runMessages)
            pumpMessages (5);
        else
            juce::Thread::sleep (10);
    }
}
