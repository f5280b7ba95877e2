#pragma once

#include <juce_core/juce_core.h>

#include "tests/support/MessageLoop.h"

#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// Another program run by a test while the test goes on (a window manager, an audio server, a
// plug-in host), with its standard output and error written to a file.
//
// The program starts with the test's environment plus `environment` (an empty value removes a
// variable). It ends with the object: asked with SIGTERM, then killed if it has not ended within a
// few seconds. It is also ended by the kernel when the test process dies, so none is left behind.
class SpawnedProcess
{
public:
    SpawnedProcess (const std::vector<std::string>& command,
                    const std::map<std::string, std::string>& environment,
                    const juce::File& outputFile);
    ~SpawnedProcess();

    bool started() const noexcept { return pid > 0; }
    pid_t processId() const noexcept { return pid; }

    // The exit code once the program has ended by itself (128 + the signal when a signal ended
    // it), or nothing while it still runs. Waits up to `timeoutMs` for the end.
    std::optional<int> waitForExit (int timeoutMs);

    // What the program has written so far.
    juce::String output() const { return outputFile.loadFileAsString(); }

    // Asks it to end (SIGTERM) and waits for the end; kills it after `graceMs`.
    void stop (int graceMs = 5000);

private:
    pid_t pid = -1;
    std::optional<int> exitCode;
    juce::File outputFile;

    SpawnedProcess (const SpawnedProcess&) = delete;
    SpawnedProcess& operator= (const SpawnedProcess&) = delete;
};
