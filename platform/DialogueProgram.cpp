#include "platform/DialogueProgram.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#if JUCE_LINUX
 #include <csignal>
 #include <dirent.h>
 #include <sys/types.h>
 #include <sys/wait.h>
 #include <unistd.h>
#endif

namespace
{
   #if JUCE_LINUX
    // The first line of a file of /proc.
    std::string firstLine (const std::string& path)
    {
        std::ifstream in (path);
        std::string line;
        std::getline (in, line);
        return line;
    }

    // The process ids of this process's children, from /proc.
    std::set<int> childProcesses()
    {
        std::set<int> children;
        const auto self = (int) getpid();
        const std::unique_ptr<DIR, int (*) (DIR*)> folder (opendir ("/proc"), closedir);

        if (folder == nullptr)
            return children;

        while (const auto* entry = readdir (folder.get()))
        {
            const std::string name (entry->d_name);

            if (name.empty() || name.find_first_not_of ("0123456789") != std::string::npos)
                continue;

            // "pid (command) state ppid ...": the command may hold spaces and parentheses.
            const auto stat = firstLine ("/proc/" + name + "/stat");
            const auto end = stat.rfind (')');
            std::istringstream fields (end == std::string::npos ? std::string() : stat.substr (end + 1));
            std::string state;
            int parent = 0;

            if (fields >> state >> parent && parent == self)
                children.insert (std::stoi (name));
        }

        return children;
    }
   #endif

    std::optional<std::string> environmentValue (const char* name)
    {
        if (const char* value = std::getenv (name))
            return std::string (value);

        return std::nullopt;
    }

    void restoreEnvironmentValue (const char* name, const std::optional<std::string>& value)
    {
        if (environmentValue (name) == value)
            return;

        if (value.has_value())
            setenv (name, value->c_str(), 1);
        else
            unsetenv (name);
    }
}

void DialogueProgram::launch (juce::FileChooser& chooser, int flags, std::function<void (const juce::FileChooser&)> whenClosed)
{
    const auto workingFolder = juce::File::getCurrentWorkingDirectory();
    const auto windowId = environmentValue ("WINDOWID");
   #if JUCE_LINUX
    const auto childrenBefore = childProcesses();
   #endif

    chooser.launchAsync (flags, std::move (whenClosed));

    // The program has been started with them; the chosen path comes back absolute.
    if (juce::File::getCurrentWorkingDirectory() != workingFolder)
        workingFolder.setAsCurrentWorkingDirectory();

    restoreEnvironmentValue ("WINDOWID", windowId);

    program = 0;
   #if JUCE_LINUX
    // JUCE's checks for the programs ran to completion inside the launch, so the one new child
    // is the dialogue's program.
    std::set<int> started;
    for (const auto child : childProcesses())
        if (childrenBefore.count (child) == 0)
            started.insert (child);

    if (started.size() == 1)
        program = *started.begin();
   #endif
}

void DialogueProgram::endAfterChooserDestroyed()
{
   #if JUCE_LINUX
    if (program <= 0)
        return;

    // Still a child of this process that nobody collected (a chooser whose dialogue is open has
    // not collected it), so the id cannot belong to another process yet. Its name tells it from
    // a child the host might have started at the same moment as the dialogue.
    const auto name = firstLine ("/proc/" + std::to_string (program) + "/comm");

    if (name != "zenity" && name != "kdialog")
    {
        program = 0;
        return;
    }

    kill (program, SIGKILL);

    for (int attempt = 0; attempt < 500; ++attempt)
    {
        const auto result = waitpid (program, nullptr, WNOHANG);

        if (result != 0)   // collected, or not ours to collect
            break;

        juce::Thread::sleep (5);
    }
   #endif

    program = 0;
}
