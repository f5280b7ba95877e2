#include "tests/support/VirtualDisplay.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <fcntl.h>
#include <cstdlib>
#include <cstring>
#include <signal.h>
#include <sys/prctl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
    int ignoreXError (Display*, XErrorEvent*) { return 0; }

    // Starts Xvfb on the first free display number; Xvfb writes the number it chose to the pipe
    // once it accepts connections. Returns the display name, or an empty string on failure.
    //
    // The server holds none of the test's output streams (a test runner waits for those to close)
    // and is ended by the kernel when the test process dies, also when it crashes, so no server
    // is left behind.
    std::string startServer (pid_t& process)
    {
        int fds[2];
        if (pipe (fds) != 0)
            return {};

        const auto fdText = std::to_string (fds[1]);
        const pid_t parent = getpid();
        process = fork();

        if (process == 0)
        {
            prctl (PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != parent)
                _exit (1);

            close (fds[0]);
            const int devNull = open ("/dev/null", O_RDWR);
            dup2 (devNull, 0);
            dup2 (devNull, 1);
            dup2 (devNull, 2);
            execlp ("Xvfb", "Xvfb", "-displayfd", fdText.c_str(), "-screen", "0", "1920x1200x24",
                    "-nolisten", "tcp", "-ac", (char*) nullptr);
            _exit (127);
        }

        close (fds[1]);

        std::string number;
        if (process > 0)
        {
            char c;
            while (read (fds[0], &c, 1) == 1 && c != '\n')
                number += c;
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
