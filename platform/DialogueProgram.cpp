#include "platform/DialogueProgram.h"

#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>

#if JUCE_LINUX || JUCE_BSD
 #include <cerrno>
 #include <csignal>
 #include <fcntl.h>
 #include <spawn.h>
 #include <sys/types.h>
 #include <sys/wait.h>
 #include <unistd.h>

extern char** environ;
#endif

namespace
{
   #if JUCE_LINUX || JUCE_BSD
    // Ended dialogue programs, collected (waitpid) on a thread of its own, so whoever ends one
    // never waits for the kernel to take it down. The thread runs only while there is something to
    // collect. Only the given process ids are waited for, never "any child": the host's own
    // children are the host's.
    class Collector
    {
    public:
        static Collector& instance()
        {
            static Collector collector;
            return collector;
        }

        void collect (pid_t pid)
        {
            std::unique_lock<std::mutex> lock (mutex);
            pending.push_back (pid);

            if (running)
                return;

            // A thread that ran out of work has left its loop and holds no lock: it ends at once.
            if (worker.joinable())
                worker.join();

            running = true;
            worker = std::thread ([this] { run(); });
        }

        ~Collector()
        {
            std::unique_lock<std::mutex> lock (mutex);

            if (worker.joinable())
            {
                lock.unlock();
                worker.join();
            }
        }

    private:
        Collector() = default;

        void run()
        {
            std::unique_lock<std::mutex> lock (mutex);

            while (! pending.empty())
            {
                const auto pid = pending.front();
                pending.pop_front();
                lock.unlock();

                // Killed, so it ends without delay. ECHILD: the host collected it itself.
                while (waitpid (pid, nullptr, 0) < 0 && errno == EINTR) {}

                lock.lock();
            }

            running = false;
        }

        std::mutex mutex;
        std::deque<pid_t> pending;
        std::thread worker;
        bool running = false;
    };

    // The executable `name` in the first folder of the PATH that holds one; an invalid File when
    // none does. Relative folders of the PATH are left out: they would depend on the working folder.
    juce::File findOnPath (const char* name)
    {
        const auto* path = std::getenv ("PATH");

        for (const auto& folder : juce::StringArray::fromTokens (path != nullptr ? path : "", ":", ""))
        {
            if (! folder.startsWithChar ('/'))
                continue;

            const juce::File file (folder + "/" + name);

            if (access (file.getFullPathName().toRawUTF8(), X_OK) == 0 && file.existsAsFile())
                return file;
        }

        return {};
    }

    // Moves a pipe's end above standard input, output and error, which a host may have closed.
    int aboveStandardFiles (int fd)
    {
        if (fd > STDERR_FILENO)
            return fd;

        const auto moved = fcntl (fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        close (fd);
        return moved;
    }
   #endif

    // The most of the program's output that is kept: a path is far shorter.
    constexpr size_t maxAnswerBytes = 64 * 1024;
}

//==============================================================================
juce::File DialogueProgram::find()
{
   #if JUCE_LINUX || JUCE_BSD
    const auto zenity = findOnPath ("zenity");
    const auto kdialog = findOnPath ("kdialog");
    const auto* kde = std::getenv ("KDE_FULL_SESSION");
    const bool kdeSession = kde != nullptr && juce::String (kde).equalsIgnoreCase ("true");

    if (kdialog != juce::File() && (kdeSession || zenity == juce::File()))
        return kdialog;

    return zenity;
   #else
    return {};
   #endif
}

DialogueProgram::Command DialogueProgram::commandFor (const juce::File& program, const Request& request)
{
    Command command;
    auto& arguments = command.arguments;
    const auto& start = request.startingFile;
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto& pattern = request.filePattern;
    const bool everyFile = pattern.isEmpty() || pattern == "*" || pattern == "*.*";
    const auto add = [&arguments] (const juce::String& text) { arguments.push_back (text.toStdString()); };

    // The folder the dialogue starts in, when the program may enter it; else the process's own.
    command.workingFolder = start.isDirectory() ? start
                          : start.getParentDirectory().isDirectory() ? start.getParentDirectory()
                          : home;

   #if JUCE_LINUX || JUCE_BSD
    if (access (command.workingFolder.getFullPathName().toRawUTF8(), X_OK) != 0 || ! command.workingFolder.isDirectory())
        command.workingFolder = juce::File::getCurrentWorkingDirectory();
   #endif

    if (program.getFileName() == "kdialog")
    {
        add ("kdialog");

        if (request.title.isNotEmpty())
            add ("--title=" + request.title);

        if (request.parentWindow != 0)
        {
            add ("--attach");
            add (juce::String (request.parentWindow));
        }

        add (request.forSaving ? "--getsavefilename" : "--getopenfilename");

        auto startPath = start.exists() ? start
                       : start.getParentDirectory().exists() ? start.getParentDirectory()
                       : home;

        if (! start.exists() && ! start.getParentDirectory().exists() && request.forSaving)
            startPath = home.getChildFile (start.getFileName());

        add (startPath.getFullPathName());
        add ("(" + (everyFile ? juce::String ("*") : pattern.replaceCharacter (';', ' ')) + ")");
        return command;
    }

    add ("zenity");
    add ("--file-selection");

    if (request.forSaving)
        add ("--confirm-overwrite");

    if (request.title.isNotEmpty())
        add ("--title=" + request.title);

    if (request.forSaving)
        add ("--save");

    if (! everyFile)
        add ("--file-filter=" + juce::StringArray::fromTokens (pattern, ";,|", "\"").joinIntoString (" "));

    if (const auto name = start.getFileName(); name.isNotEmpty())
        add ("--filename=" + name);

    // Zenity puts its window over the one WINDOWID names.
    if (request.parentWindow != 0)
        command.windowId = juce::String (request.parentWindow).toStdString();

    return command;
}

std::unique_ptr<DialogueProgram> DialogueProgram::start (const Request& request)
{
   #if JUCE_LINUX || JUCE_BSD
    const auto program = find();

    if (program == juce::File())
        return nullptr;

    auto command = commandFor (program, request);

    // The process's environment as it is (only read), with the program's own WINDOWID.
    std::vector<std::string> environment;

    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry)
    {
        std::string text (*entry);

        if (! (command.windowId.has_value() && text.rfind ("WINDOWID=", 0) == 0))
            environment.push_back (std::move (text));
    }

    if (command.windowId.has_value())
        environment.push_back ("WINDOWID=" + *command.windowId);

    std::vector<char*> argv, envp;

    for (auto& argument : command.arguments)
        argv.push_back (argument.data());

    for (auto& variable : environment)
        envp.push_back (variable.data());

    argv.push_back (nullptr);
    envp.push_back (nullptr);

    int pipeEnds[2];

    if (pipe2 (pipeEnds, O_CLOEXEC) != 0)
        return nullptr;

    for (auto& end : pipeEnds)
        end = aboveStandardFiles (end);

    if (pipeEnds[0] < 0 || pipeEnds[1] < 0)
    {
        for (const auto end : pipeEnds)
            if (end >= 0)
                close (end);

        return nullptr;
    }

    // Standard input and error go nowhere (the program's complaints are not the host's to show),
    // standard output into the pipe; no other file of the host stays open in it.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2 (&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np (&actions, command.workingFolder.getFullPathName().toRawUTF8());
   #if defined (__GLIBC__)
    #if __GLIBC_PREREQ (2, 34)
    posix_spawn_file_actions_addclosefrom_np (&actions, STDERR_FILENO + 1);
    #endif
   #endif

    // The program starts with no signal blocked and every signal's default action, whatever the
    // host set for its own threads.
    posix_spawnattr_t attributes;
    posix_spawnattr_init (&attributes);
    sigset_t noSignals, allSignals;
    sigemptyset (&noSignals);
    sigfillset (&allSignals);
    posix_spawnattr_setsigmask (&attributes, &noSignals);
    posix_spawnattr_setsigdefault (&attributes, &allSignals);
    posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t child = 0;
    const auto result = posix_spawn (&child, program.getFullPathName().toRawUTF8(), &actions, &attributes,
                                     argv.data(), envp.data());

    posix_spawnattr_destroy (&attributes);
    posix_spawn_file_actions_destroy (&actions);
    close (pipeEnds[1]);

    if (result != 0)
    {
        close (pipeEnds[0]);
        return nullptr;
    }

    fcntl (pipeEnds[0], F_SETFL, fcntl (pipeEnds[0], F_GETFL) | O_NONBLOCK);
    return std::unique_ptr<DialogueProgram> (new DialogueProgram ((int) child, pipeEnds[0], command.workingFolder));
   #else
    juce::ignoreUnused (request);
    return nullptr;
   #endif
}

DialogueProgram::DialogueProgram (int processId, int outputPipe, const juce::File& folder)
    : pid (processId), output (outputPipe), workingFolder (folder)
{
}

DialogueProgram::~DialogueProgram()
{
   #if JUCE_LINUX || JUCE_BSD
    if (output >= 0)
        close (output);

    if (collected)
        return;

    // Ended but not collected, or still running: in either case still this process's child, so
    // the id cannot name another process yet. (-1: a host's handler collected it already.)
    if (waitpid (pid, nullptr, WNOHANG) == 0)
    {
        kill (pid, SIGKILL);
        Collector::instance().collect (pid);
    }
   #endif
}

void DialogueProgram::readAvailableOutput()
{
   #if JUCE_LINUX || JUCE_BSD
    char buffer[4096];

    while (output >= 0)
    {
        const auto count = read (output, buffer, sizeof (buffer));

        if (count > 0)
        {
            if (answer.size() < maxAnswerBytes)
                answer.append (buffer, (size_t) count);
        }
        else if (count == 0)
        {
            close (output);
            output = -1;
        }
        else if (errno != EINTR)
        {
            return;   // nothing more for now
        }
    }
   #endif
}

std::optional<juce::File> DialogueProgram::poll()
{
   #if JUCE_LINUX || JUCE_BSD
    readAvailableOutput();

    if (! collected)
    {
        int status = 0;
        const auto result = waitpid (pid, &status, WNOHANG);

        if (result == 0)
            return std::nullopt;

        // Collected by a host's handler (-1), the exit code is unknown: the answer decides.
        collected = true;
        cancelled = result == pid && ! (WIFEXITED (status) && WEXITSTATUS (status) == 0);

        // Everything it wrote is in the pipe now. Its end is not waited for: a process the program
        // started may still hold it open.
        readAvailableOutput();
    }
   #endif

    auto text = answer;

    if (! text.empty() && text.back() == '\n')
        text.pop_back();

    if (cancelled || text.empty())
        return juce::File();

    const auto path = juce::String::fromUTF8 (text.data(), (int) text.size());

    if (path.startsWithChar ('/'))
        return juce::File (path);

    return juce::File (workingFolder.getFullPathName() + "/" + path);
}
