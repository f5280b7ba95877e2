#pragma once

// A Linux desktop for tests that drive real hosts: a window manager on the test's private X
// display, a JACK server for hosts that need one, and the X server itself to find windows, send
// input through XTest and read back pictures.

#include "tests/support/SpawnedProcess.h"

#include <juce_graphics/juce_graphics.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

struct _XDisplay;

namespace RealDesktop
{
    using WindowId = unsigned long;    // an X window
    // The window managers the tests run under; "none" leaves the display without one.
    std::vector<std::string> windowManagers();

    // A window manager running on $DISPLAY for the life of the object, once it manages the
    // screen (it owns the ICCCM selection WM_S0). Its files (settings, logs) go into `folder`.
    class WindowManager
    {
    public:
        WindowManager (const std::string& name, const juce::File& folder);

        bool isRunning() const noexcept { return name == "none" || ready; }
        juce::String log() const;

    private:
        std::string name;
        std::unique_ptr<SpawnedProcess> process;
        bool ready = false;
    };

    // A JACK server with the dummy backend and a name of its own, so tests running at the same
    // time never share one. Hosts find it through hostEnvironment().
    class JackServer
    {
    public:
        explicit JackServer (const juce::File& folder);

        bool isRunning() const noexcept { return ready; }
        std::string name() const { return serverName; }

        // A client name that no other server's client has, `what` telling this server's clients
        // apart. While a client opens, the server reaches it through a socket that JACK names
        // after the client and the user alone (/dev/shm/jack_<client>_<uid>_0), whatever the
        // server: a client of the same name opening on another server at the same moment
        // unlinks and binds that path in its turn, and one of the two servers then finds no
        // socket ("Cannot connect to client name = ...", the client "Cannot open ... client").
        std::string clientName (const std::string& what) const { return serverName + "-" + what; }

        juce::String log() const { return process != nullptr ? process->output() : juce::String(); }

        // The environment of a host on this server: the built LV2 bundle's folder as LV2_PATH, a
        // home, configuration, cache and runtime folder of its own below `folder`, and the
        // product's machine-wide folder before the toolkit's data in XDG_DATA_DIRS.
        std::map<std::string, std::string> hostEnvironment (const juce::File& folder) const;

    private:
        std::string serverName;
        std::unique_ptr<SpawnedProcess> process;
        bool ready = false;
    };

    // The X server as a person at the display uses it.
    class Screen
    {
    public:
        Screen();
        ~Screen();

        _XDisplay* display() const noexcept { return connection; }

        // The shown top-level window of process `pid` (by _NET_WM_PID) titled `title`, or whose
        // title starts with it (a host that adds a file's name), or 0.
        enum class Title { is, startsWith };
        WindowId findWindow (pid_t pid, const juce::String& title, Title match = Title::is) const;

        // The deepest shown window inside `window` that holds the point at the middle of
        // `window`'s own area: what a person sees there (the plug-in's window in a host).
        WindowId innermostWindow (WindowId window) const;

        // Where `window` is on the screen; empty once it is gone or no longer shown.
        juce::Rectangle<int> areaOf (WindowId window) const;

        // The window that holds the keyboard focus.
        WindowId focusWindow() const;

        void click (juce::Point<int> position);

        // Types `text` (letters, digits, space) key by key, then presses nothing else.
        void type (const juce::String& text);

        // Presses and releases one key, by its X name ("Return", "Escape").
        void key (const char* keySymName);

        // What the X server shows in `area`.
        juce::Image grab (juce::Rectangle<int> area) const;

    private:
        void sendKey (unsigned long keySym);

        _XDisplay* connection = nullptr;

        Screen (const Screen&) = delete;
        Screen& operator= (const Screen&) = delete;
    };

    // Writes `image` as PNG to `file`.
    void writePng (const juce::Image& image, const juce::File& file);
}
