#pragma once

// A stand-in for zenity, the program JUCE runs on Linux to show the desktop's file dialogue. It
// lies first on PATH while the object exists. Each time it is run it records its arguments, its
// working folder and its process id, then waits until the test answers: with a path (as if the
// user chose that file) or with nothing (as if the dialogue was cancelled). It also records the
// WINDOWID it was given, which JUCE sets so the dialogue opens over the host's window.

#include "tests/browser/BrowserTestSupport.h"

namespace BrowserTest
{
    class FakeZenity
    {
    public:
        FakeZenity()
            : path ("PATH", folder.path().getFullPathName() + ":" + juce::SystemStats::getEnvironmentVariable ("PATH", "/usr/bin:/bin"))
        {
            const auto script = folder / "zenity";
            script.replaceWithText (R"(#!/bin/sh
# Test stand-in for zenity: records the call, then answers as the test says.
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

        // Waits until dialogue `n` (counted from 1) has started; false when it did not.
        bool waitForDialogue (int n) const
        {
            return waitUntil ([&] { return (folder / ("args-" + juce::String (n))).existsAsFile(); });
        }

        // The arguments and the working folder dialogue `n` was started with.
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

    private:
        void answer (int n, const juce::String& text) const
        {
            const auto temporary = folder / ("answer-" + juce::String (n) + ".tmp");
            temporary.replaceWithText (text, false, false, "\n");
            temporary.moveFileTo (folder / ("answer-" + juce::String (n)));
        }

        TempFolder folder;
        ScopedEnvironment path;
    };
}
