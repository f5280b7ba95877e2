#pragma once

// A stand-in for the program that shows the desktop's file dialogue on Linux (zenity, or kdialog),
// lying first on PATH while the object exists. Each time it is run it records its arguments, its
// working folder, its process id and the WINDOWID it was given, then waits until the test answers:
// with a path (as if the user chose that file) or with nothing (as if the dialogue was cancelled).
// It gives up by itself after 30 seconds.

#include "tests/support/DispatchMessages.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempFolder.h"

#include <juce_events/juce_events.h>


class FakeDialogueProgram
{
public:
    explicit FakeDialogueProgram (const juce::String& programName = "zenity")
        : path ("PATH", folder.path().getFullPathName() + ":" + juce::SystemStats::getEnvironmentVariable ("PATH", "/usr/bin:/bin"))
    {
        const auto script = folder / programName;
        script.replaceWithText (R"(#!/bin/sh
# Test stand-in for a file dialogue program: records the call, then answers as the test says.
dir=$(dirname "$0")
n=$(($(cat "$dir/count" 2>/dev/null || echo 0) + 1))
echo "$n" > "$dir/count"
pwd > "$dir/cwd-$n"
echo "$$" > "$dir/pid-$n"
printf '%s' "${WINDOWID-(not set)}" > "$dir/windowid-$n"
printf '%s\n' "$@" > "$dir/args-$n.tmp" && mv "$dir/args-$n.tmp" "$dir/args-$n"
i=0
while [ ! -e "$dir/answer-$n" ]; do
    sleep 0.02
    i=$((i + 1))
    [ "$i" -gt 1500 ] && exit 1
done
if [ -e "$dir/hold-$n" ]; then
    # A process of its own keeps the output open after the answer, until the test releases it.
    (j=0; while [ ! -e "$dir/release-$n" ] && [ "$j" -lt 1500 ]; do sleep 0.02; j=$((j + 1)); done
     touch "$dir/released-$n") &
fi
code=$(head -n 1 "$dir/answer-$n")
tail -n +2 "$dir/answer-$n"
exit "$code"
)", false, false, "\n");
        script.setExecutePermission (true);
    }

    // How many dialogues were started so far.
    int count() const
    {
        return (folder / "count").loadFileAsString().trim().getIntValue();
    }

    // Whether dialogue `n` (counted from 1) has started.
    bool hasStarted (int n) const
    {
        return (folder / ("args-" + juce::String (n))).existsAsFile();
    }

    // Waits until dialogue `n` has started, running the messages of this (the message) thread
    // meanwhile; false when it did not start within `timeoutMs`.
    bool waitForDialogue (int n, int timeoutMs = 5000) const
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        while (! hasStarted (n))
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;

            while (juce::dispatchNextMessageOnSystemQueue (true)) {}
            juce::Thread::sleep (5);
        }

        return true;
    }

    // The arguments, the working folder and the process id dialogue `n` was started with.
    juce::StringArray arguments (int n) const
    {
        juce::StringArray lines;
        lines.addLines ((folder / ("args-" + juce::String (n))).loadFileAsString());
        lines.removeEmptyStrings();
        return lines;
    }

    juce::String workingFolder (int n) const
    {
        return (folder / ("cwd-" + juce::String (n))).loadFileAsString().trim();
    }

    int processId (int n) const
    {
        return (folder / ("pid-" + juce::String (n))).loadFileAsString().trim().getIntValue();
    }

    // The value of WINDOWID dialogue `n` was started with, "(not set)" when it had none.
    juce::String windowId (int n) const
    {
        return (folder / ("windowid-" + juce::String (n))).loadFileAsString();
    }

    // Answers dialogue `n` with a chosen path, or cancels it.
    void choose (int n, const juce::String& chosenPath) const   { answer (n, "0\n" + chosenPath + "\n"); }
    void cancel (int n) const                                  { answer (n, "1\n"); }

    // Answers dialogue `n` with a chosen path and ends, while a process it started keeps its
    // output open until release (n).
    void chooseAndHoldOutput (int n, const juce::String& chosenPath) const
    {
        (folder / ("hold-" + juce::String (n))).create();
        choose (n, chosenPath);
    }

    void release (int n) const                 { (folder / ("release-" + juce::String (n))).create(); }
    bool wasReleased (int n) const             { return (folder / ("released-" + juce::String (n))).existsAsFile(); }

private:
    void answer (int n, const juce::String& text) const
    {
        const auto temporary = folder / ("answer-" + juce::String (n) + ".tmp");
        temporary.replaceWithText (text, false, false, "\n");
        temporary.moveFileTo (folder / ("answer-" + juce::String (n)));
    }

    TempFolder folder;
    ScopedEnvironment path;

    JUCE_DECLARE_NON_COPYABLE (FakeDialogueProgram)
};
