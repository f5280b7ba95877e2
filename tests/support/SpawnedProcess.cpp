#include "tests/support/SpawnedProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
    std::vector<std::string> environmentWith (const std::map<std::string, std::string>& changes)
    {
        std::vector<std::string> result;

        for (char** entry = environ; *entry != nullptr; ++entry)
        {
            const std::string text (*entry);
            const auto name = text.substr (0, text.find ('='));

            if (changes.count (name) == 0)
                result.push_back (text);
        }

        for (const auto& [name, value] : changes)
            if (! value.empty())
                result.push_back (name + "=" + value);

        return result;
    }

    std::vector<char*> pointersTo (std::vector<std::string>& texts)
    {
        std::vector<char*> pointers;
        for (auto& text : texts)
            pointers.push_back (text.data());
        pointers.push_back (nullptr);
        return pointers;
    }
}

SpawnedProcess::SpawnedProcess (const std::vector<std::string>& command,
                                const std::map<std::string, std::string>& environment,
                                const juce::File& output)
    : outputFile (output)
{
    // Everything the child needs is made before the fork: after it, only async-signal-safe calls.
    auto arguments = command;
    auto variables = environmentWith (environment);
    const auto argv = pointersTo (arguments);
    const auto envp = pointersTo (variables);
    const auto outputPath = outputFile.getFullPathName().toStdString();
    const pid_t parent = getpid();

    pid = fork();

    if (pid == 0)
    {
        prctl (PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit (1);

        // A process group of its own, so a signal from the terminal to the test does not reach it
        // first, and none of the test's other file descriptors (a test runner waits for those).
        setpgid (0, 0);
        const int in = open ("/dev/null", O_RDONLY);
        const int out = open (outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2 (in, 0);
        dup2 (out, 1);
        dup2 (out, 2);

        for (int fd = 3; fd < 1024; ++fd)
            close (fd);

        execvpe (argv[0], argv.data(), envp.data());
        _exit (127);
    }
}

SpawnedProcess::~SpawnedProcess()
{
    stop();
}

std::optional<int> SpawnedProcess::waitForExit (int timeoutMs)
{
    if (exitCode.has_value() || pid <= 0)
        return exitCode;

    waitUntil ([this]
    {
        int status = 0;
        const auto result = waitpid (pid, &status, WNOHANG);

        if (result == pid)
            exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
        else if (result < 0 && errno != EINTR)
            exitCode = -1;

        return exitCode.has_value();
    }, timeoutMs);

    return exitCode;
}

void SpawnedProcess::stop (int graceMs)
{
    if (pid <= 0)
        return;

    // The whole process group: a program that starts helpers of its own (a session bus) takes
    // them along, also when the program itself has already ended.
    kill (-pid, SIGTERM);

    if (exitCode.has_value())
        return;

    kill (pid, SIGTERM);

    if (! waitForExit (graceMs).has_value())
    {
        kill (-pid, SIGKILL);
        kill (pid, SIGKILL);
        waitForExit (10000);
    }
}
