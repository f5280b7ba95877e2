#pragma once

#include <juce_core/juce_core.h>

// What a program run to completion left behind: its exit code (-1 when it could not start or did
// not finish in time) and its standard output and error together.
struct ProcessRun
{
    int exitCode = -1;
    juce::String output;
};

// Runs `command` (the program, then its arguments) and collects what it writes.
inline ProcessRun runProcess (const juce::StringArray& command, int timeoutMs = 60000)
{
    juce::ChildProcess process;
    ProcessRun result;

    if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
    {
        result.output = "could not start " + command.joinIntoString (" ");
        return result;
    }

    result.output = process.readAllProcessOutput();

    if (process.waitForProcessToFinish (timeoutMs))
        result.exitCode = (int) process.getExitCode();

    return result;
}
