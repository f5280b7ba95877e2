#include "tests/support/VirtualDisplay.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <fcntl.h>
#include <cstdlib>
#include <cstring>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
    int ignoreXError (Display*, XErrorEvent*) { return 0; }

    // Starts Xvfb on the first free display number; Xvfb writes the number it chose to the pipe
    // once it accepts connections. Returns the display name, or an empty string on failure.
    std::string startServer (pid_t& process)
    {
        int fds[2];
        if (pipe (fds) != 0)
            return {};

        const auto fdText = std::to_string (fds[1]);
        const char* argv[] = { "Xvfb", "-displayfd", fdText.c_str(), "-screen", "0", "1920x1200x24",
                               "-nolisten", "tcp", "-ac", nullptr };

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_addclose (&actions, fds[0]);
        posix_spawn_file_actions_addopen (&actions, 2, "/dev/null", O_WRONLY, 0);

        const int spawned = posix_spawnp (&process, "Xvfb", &actions, nullptr,
                                          const_cast<char* const*> (argv), environ);
        posix_spawn_file_actions_destroy (&actions);
        close (fds[1]);

        std::string number;
        if (spawned == 0)
        {
            char c;
            while (read (fds[0], &c, 1) == 1 && c != '\n')
                number += c;
        }
        else
        {
            process = -1;
        }

        close (fds[0]);
        return number.empty() ? std::string() : ":" + number;
    }
}

VirtualDisplay::VirtualDisplay()
{
    XSetErrorHandler (ignoreXError);

    if (const char* existing = std::getenv ("DISPLAY"); existing != nullptr && *existing != 0)
        connection = XOpenDisplay (existing);

    if (connection == nullptr)
    {
        const auto name = startServer (serverProcess);
        if (! name.empty())
        {
            setenv ("DISPLAY", name.c_str(), 1);
            connection = XOpenDisplay (name.c_str());
        }
    }

    if (connection == nullptr)
        std::fprintf (stderr, "VirtualDisplay: no X display and Xvfb could not be started\n");
}

VirtualDisplay::~VirtualDisplay()
{
    if (connection != nullptr)
        XCloseDisplay (connection);

    if (serverProcess > 0)
    {
        kill (serverProcess, SIGTERM);
        waitpid (serverProcess, nullptr, 0);
    }
}
