/*
 * Drives a real X desktop for tests: it starts a window manager or a JACK server as child
 * processes whose home and XDG folders lie in the test's folder, and through one Xlib connection
 * per Screen it finds windows by process id and title, measures them in root coordinates, descends
 * to the innermost child, fakes pointer and keyboard input with XTest and grabs pixels. A
 * WindowManager is ready once some client owns the WM_S0 selection, and a JackServer once
 * jack_wait has reached it, with starts on one machine taken one at a time through a lock file.
 * hostEnvironment builds on the same private home for a host process, adding the built LV2
 * bundle's folder and the named JACK server.
 */
#include "tests/desktop/RealDesktop.h"

#include "BuildPaths.h"
#include "tests/support/XScreenGrab.h"

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RealDesktop
{
    namespace
    {
        // Whatever a program started here writes goes below `folder`, never into the real home.
        std::map<std::string, std::string> privateHome (const juce::File& folder)
        {
            // The XDG variables below name these folders, so they exist before any program reads
            // them.
            folder.getChildFile ("config").createDirectory();
            folder.getChildFile ("cache").createDirectory();
            return { { "HOME", folder.getFullPathName().toStdString() },
                     { "XDG_CONFIG_HOME", folder.getChildFile ("config").getFullPathName().toStdString() },
                     { "XDG_CACHE_HOME", folder.getChildFile ("cache").getFullPathName().toStdString() } };
        }

        // An unknown name gives an empty command; "none" never gets here because the WindowManager
        // constructor returns first.
        std::vector<std::string> commandFor (const std::string& name)
        {
            if (name == "openbox")
                return { "openbox", "--sm-disable" };

            if (name == "metacity")
                return { "metacity", "--sm-disable", "--no-composite" };

            // xfwm4 reads its settings through D-Bus (xfconf), so it gets a session bus of its own.
            if (name == "xfwm4")
                return { "dbus-run-session", "--", "xfwm4", "--compositor=off", "--sm-client-disable" };

            return {};
        }

        // Reads one 32-bit CARDINAL, which Xlib hands back as a long; a missing property or one of
        // another type or format gives 0.
        unsigned long cardinalProperty (Display* display, ::Window window, const char* name)
        {
            Atom type = None;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            unsigned long value = 0;

            if (XGetWindowProperty (display, window, XInternAtom (display, name, False), 0, 1, False, XA_CARDINAL,
                                    &type, &format, &count, &after, &data) == Success && data != nullptr)
            {
                if (format == 32 && count == 1)
                    value = *reinterpret_cast<unsigned long*> (data);

                XFree (data);
            }

            return value;
        }

        // The window's title (WM_NAME) in whatever encoding it is written: Latin-1 as most
        // programs write it, UTF-8 as JUCE does.
        juce::String nameOf (Display* display, ::Window window)
        {
            XTextProperty property {};
            juce::String result;

            if (XGetWMName (display, window, &property) == 0 || property.value == nullptr)
                return result;

            char** list = nullptr;
            int count = 0;

            // This call returns Success or a positive count of characters it could not convert,
            // and a negative code only on failure, hence the comparison with >=.
            if (Xutf8TextPropertyToTextList (display, &property, &list, &count) >= Success && list != nullptr)
            {
                if (count > 0)
                    result = juce::String::fromUTF8 (list[0]);

                XFreeStringList (list);
            }

            XFree (property.value);
            return result;
        }

        // IsViewable means that the window and all its ancestors are mapped, so a window that was
        // hidden or closed does not count.
        bool isShown (Display* display, ::Window window)
        {
            XWindowAttributes attributes {};
            return XGetWindowAttributes (display, window, &attributes) != 0 && attributes.map_state == IsViewable;
        }

        ::Window search (Display* display, ::Window window, pid_t pid, const juce::String& title, Screen::Title match)
        {
            // Depth-first, with each window tested before its children; the first match ends the
            // search, so a frame window from the window manager is descended into until the client
            // window that carries the pid is reached.
            const auto titled = [&]
            {
                const auto name = nameOf (display, window);
                return match == Screen::Title::is ? name == title : name.startsWith (title);
            };

            if (cardinalProperty (display, window, "_NET_WM_PID") == (unsigned long) pid && titled() && isShown (display, window))
                return window;

            ::Window root = 0, parent = 0, *children = nullptr;
            unsigned int count = 0;
            ::Window found = 0;

            // When XQueryTree fails, for example because the window has gone since the last call,
            // that branch simply yields 0.
            if (XQueryTree (display, window, &root, &parent, &children, &count) != 0)
            {
                for (unsigned int i = 0; i < count && found == 0; ++i)
                    found = search (display, children[i], pid, title, match);

                if (children != nullptr)
                    XFree (children);
            }

            return found;
        }
    }

    std::vector<std::string> windowManagers()
    {
        // "none" runs the tests with no window manager at all.
        return { "openbox", "metacity", "xfwm4", "none" };
    }

    WindowManager::WindowManager (const std::string& wmName, const juce::File& folder) : name (wmName)
    {
        // With no process, log() is empty and ready keeps its initial value.
        if (name == "none")
            return;

        // The window manager finds its themes and settings schemas in the system's data folders,
        // not in the test's private ones.
        auto environment = privateHome (folder);
        // An empty XDG_DATA_DIRS makes programs fall back to the XDG default system folders.
        environment["XDG_DATA_DIRS"] = "";
        folder.createDirectory();
        process = std::make_unique<SpawnedProcess> (commandFor (name), environment, folder.getChildFile (name + ".log"));

        // A connection of its own, used only to poll the selection owner.
        Screen screen;
        // Under the ICCCM convention, the window manager of screen 0 owns WM_S0 while it manages
        // that screen.
        const auto selection = XInternAtom (screen.display(), "WM_S0", False);
        // The wait also ends when the process exits early; the check after it then makes such an
        // exit count as not ready.
        ready = waitUntil ([&]
        {
            return XGetSelectionOwner (screen.display(), selection) != None
                || process->waitForExit (0).has_value();
        }, 30000) && XGetSelectionOwner (screen.display(), selection) != None;
    }

    juce::String WindowManager::log() const
    {
        return process != nullptr ? process->output() : juce::String();
    }

    // Pid plus a random hex suffix, so tests running side by side each talk to their own server.
    JackServer::JackServer (const juce::File& folder)
        : serverName ("tovi-" + std::to_string (getpid()) + "-" + juce::String::toHexString (juce::Random().nextInt()).toStdString())
    {
        // Two JACK servers started at the same moment (tests running side by side) can break each
        // other's start: the second server's first client was refused ("Cannot notify add
        // client") or found no server socket. The servers of this machine start one at a time:
        // each start holds a lock file until its server takes clients.
        const int startLock = ::open ("/tmp/tovi-jack-start.lock", O_CREAT | O_RDWR | O_CLOEXEC, 0666);
        // When the lock file cannot be opened, the start goes ahead without a lock.
        if (startLock >= 0)
            ::flock (startLock, LOCK_EX);

        folder.createDirectory();
        auto environment = privateHome (folder);
        environment["JACK_NO_AUDIO_RESERVATION"] = "1";
        // The dummy driver needs no sound device, and --no-realtime needs no realtime privileges.
        process = std::make_unique<SpawnedProcess> (std::vector<std::string> { "jackd", "--no-realtime", "-n", serverName,
                                                                               "-d", "dummy", "-r", "48000", "-p", "1024" },
                                                    environment, folder.getChildFile ("jackd.log"));

        // jack_wait returns once the server takes clients (or its own time-out has passed). It
        // is a client itself, by default named "wait" in every test.
        SpawnedProcess wait ({ "jack_wait", "-w", "-s", serverName, "-n", clientName ("wait"), "-t", "60" },
                             environment, folder.getChildFile ("jack_wait.log"));
        // jack_wait gets 70 s against its own limit of 60; the server must also still be running,
        // because an exited jackd could leave the wait without a server to talk to.
        ready = wait.waitForExit (70000) == 0 && ! process->waitForExit (0).has_value();

        // Closing the descriptor releases the flock, which lets the next waiting start go ahead.
        if (startLock >= 0)
            ::close (startLock);
    }

    std::map<std::string, std::string> JackServer::hostEnvironment (const juce::File& folder) const
    {
        // Per the XDG base directory spec, the runtime folder must be private to its owner (mode
        // 0700).
        const auto runtime = folder.getChildFile ("runtime");
        runtime.createDirectory();
        ::chmod (runtime.getFullPathName().toRawUTF8(), 0700);

        const auto machineData = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_DIRS", {});
        auto environment = privateHome (folder);
        // LV2 hosts search the folders listed in LV2_PATH for bundles, so the parent of the built
        // bundle is given.
        environment["LV2_PATH"] = juce::File (BuildPaths::lv2Bundle).getParentDirectory().getFullPathName().toStdString();
        environment["JACK_DEFAULT_SERVER"] = serverName;
        // Stops JACK clients in the host from starting a server of their own when the named one
        // cannot be reached.
        environment["JACK_NO_START_SERVER"] = "1";
        environment["XDG_RUNTIME_DIR"] = runtime.getFullPathName().toStdString();
        // Appends the usual system folders to whatever the machine sets, so the host still finds
        // its shared data.
        environment["XDG_DATA_DIRS"] = (machineData + ":/usr/local/share:/usr/share").toStdString();
        return environment;
    }

    // Opens the display named by DISPLAY; the connection is null when no X server can be reached,
    // which the tests assert against.
    Screen::Screen() : connection (XOpenDisplay (nullptr)) {}

    Screen::~Screen()
    {
        if (connection != nullptr)
            XCloseDisplay (connection);
    }

    WindowId Screen::findWindow (pid_t pid, const juce::String& title, Title match) const
    {
        return search (connection, DefaultRootWindow (connection), pid, title, match);
    }

    WindowId Screen::innermostWindow (WindowId window) const
    {
        // The walk follows the child that lies under the window's centre at each level, for
        // example from the host's window through any embedding wrapper down to the plug-in's
        // window; a window with no child there is returned as it is.
        const auto middle = areaOf (window).getCentre();
        auto current = window;

        for (;;)
        {
            int x = 0, y = 0;
            ::Window child = 0;

            // XTranslateCoordinates reports the child of `current` that contains the point, or
            // None when the point lies in no child.
            if (XTranslateCoordinates (connection, DefaultRootWindow (connection), current, middle.x, middle.y, &x, &y, &child) == 0
                || child == None)
                return current;

            current = child;
        }
    }

    juce::Rectangle<int> Screen::areaOf (WindowId window) const
    {
        XWindowAttributes attributes {};
        int x = 0, y = 0;
        ::Window child = 0;

        // Gives an empty rectangle for 0, destroyed or unviewable windows, which the tests use to
        // notice that a window has closed.
        if (window == 0 || XGetWindowAttributes (connection, window, &attributes) == 0 || attributes.map_state != IsViewable
            || XTranslateCoordinates (connection, window, DefaultRootWindow (connection), 0, 0, &x, &y, &child) == 0)
            return {};

        return { x, y, attributes.width, attributes.height };
    }

    WindowId Screen::focusWindow() const
    {
        ::Window focus = 0;
        int revert = 0;
        XGetInputFocus (connection, &focus, &revert);
        return focus;
    }

    void Screen::click (juce::Point<int> position)
    {
        // As a hand clicks: the pointer arrives (a motion event even when it already rests on
        // the spot), and the button is held for a moment.
        XTestFakeMotionEvent (connection, -1, position.x + 1, position.y, CurrentTime);
        XTestFakeMotionEvent (connection, -1, position.x, position.y, CurrentTime);
        // Each XSync flushes the fake events to the server before sleeping, so the pauses fall
        // between the events as the server sees them.
        XSync (connection, False);
        usleep (30000);
        XTestFakeButtonEvent (connection, 1, True, CurrentTime);
        XSync (connection, False);
        usleep (60000);
        XTestFakeButtonEvent (connection, 1, False, CurrentTime);
        XSync (connection, False);
    }

    void Screen::sendKey (unsigned long keySym)
    {
        const auto code = XKeysymToKeycode (connection, keySym);
        XTestFakeKeyEvent (connection, code, True, CurrentTime);
        XTestFakeKeyEvent (connection, code, False, CurrentTime);
        XSync (connection, False);
    }

    void Screen::type (const juce::String& text)
    {
        // Each character's code point is used as its keysym, which matches for Latin-1 characters.
        for (auto c : text)
            sendKey (c == ' ' ? XK_space : (unsigned long) c);
    }

    void Screen::key (const char* keySymName)
    {
        // Takes keysym names such as "Return" or "Escape".
        sendKey (XStringToKeysym (keySymName));
    }

    juce::Image Screen::grab (juce::Rectangle<int> area) const
    {
        return grabScreenArea (connection, area);
    }

    void writePng (const juce::Image& image, const juce::File& file)
    {
        // A failed grab produces an invalid image; nothing is written then, and any earlier file
        // stays in place.
        if (! image.isValid())
            return;

        // JUCE's FileOutputStream appends to an existing file, so the old file is deleted first.
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }
}
