#pragma once

// jalv, a real LV2 host, with the built bundle: its GTK and Qt front ends (jalv.gtk3, jalv.qt5)
// embed the plug-in's X11 window through suil.

#include "BuildPaths.h"
#include "tests/desktop/RealDesktop.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <map>
#include <memory>
#include <string>
#include <unistd.h>

// One jalv process with the built bundle, on the test's display and JACK server. Its data
// folders are the test's private ones; everything else it writes goes below `folder`, whose
// name also names its JACK client where the front end takes a name. Variables of
// `toolkitEnvironment` (a toolkit's scale, say) are added to its environment.
//
// A test that runs jalv.qt5 takes its turn first (JalvClientNamesTurn).
class Jalv
{
public:
    Jalv (const std::string& frontEnd, const RealDesktop::JackServer& jack, const juce::File& folder,
          const std::map<std::string, std::string>& toolkitEnvironment = {})
    {
        auto environment = jack.hostEnvironment (folder);
        environment.insert (toolkitEnvironment.begin(), toolkitEnvironment.end());

        // jalv.gtk3 names its JACK client as told; jalv.qt5 (1.6) takes no options and names it
        // after the plug-in (JalvClientNamesTurn).
        std::vector<std::string> command { frontEnd };

        if (frontEnd == "jalv.gtk3")
            command.push_back ("--jack-name=" + jack.clientName (folder.getFileName().toStdString()));

        command.push_back ("https://hollbrink.audio/plugins/tovi");
        process = std::make_unique<SpawnedProcess> (command, environment, folder.getChildFile ("jalv.log"));
    }

    // Waits until the host shows its window with the plug-in's window inside, at least
    // `minimumSize` big; false when that does not happen.
    bool waitForWindows (const RealDesktop::Screen& screen, juce::Point<int> minimumSize)
    {
        return waitUntil ([&]
        {
            if (process->waitForExit (0).has_value())
                return true;

            hostWindow = screen.findWindow (process->processId(), "Tovi");
            pluginWindow = hostWindow != 0 ? screen.innermostWindow (hostWindow) : 0;
            const auto area = screen.areaOf (pluginWindow);
            return pluginWindow != hostWindow && area.getWidth() >= minimumSize.x && area.getHeight() >= minimumSize.y;
        }, 60000) && ! process->waitForExit (0).has_value();
    }

    // Closes the host's window as its close button does: through the window manager when
    // there is one, else by the window's own protocol.
    void close (const RealDesktop::Screen& screen)
    {
        auto* display = screen.display();
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = hostWindow;
        event.xclient.format = 32;

        if (XGetSelectionOwner (display, XInternAtom (display, "WM_S0", False)) != None)
        {
            event.xclient.message_type = XInternAtom (display, "_NET_CLOSE_WINDOW", False);
            event.xclient.data.l[0] = CurrentTime;
            event.xclient.data.l[1] = 2;
            XSendEvent (display, DefaultRootWindow (display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
        }
        else
        {
            event.xclient.message_type = XInternAtom (display, "WM_PROTOCOLS", False);
            event.xclient.data.l[0] = (long) XInternAtom (display, "WM_DELETE_WINDOW", False);
            event.xclient.data.l[1] = CurrentTime;
            XSendEvent (display, hostWindow, False, NoEventMask, &event);
        }

        XSync (display, False);
    }

    // Closes the window and checks that the host ended cleanly: exit code 0 and no X error.
    void closeAndExpectACleanEnd (const RealDesktop::Screen& screen)
    {
        close (screen);
        const auto exitCode = process->waitForExit (60000);
        const auto output = process->output();
        EXPECT_EQ (exitCode, 0) << output;
        EXPECT_FALSE (output.containsIgnoreCase ("X Window System error") || output.contains ("BadWindow")
                      || output.contains ("X Error"))
            << "(the plug-in's window was 0x" << juce::String::toHexString ((juce::int64) pluginWindow)
            << ", the host's 0x" << juce::String::toHexString ((juce::int64) hostWindow) << ")\n" << output;
    }

    std::unique_ptr<SpawnedProcess> process;
    ::Window hostWindow = 0, pluginWindow = 0;
};

// jalv.qt5's JACK clients are "Tovi", "Tovi-01" and so on in every test, and two clients of one
// name opening at the same moment on different servers break each other's opening
// (RealDesktop::JackServer::clientName). Tests with it take turns, also with those of another
// build or checkout of this user's: a test holds its turn from its set-up to its end (a member of
// its fixture, declared before what the test starts).
class JalvClientNamesTurn
{
public:
    // Waits for the turn where `frontEnd` names its clients after the plug-in (jalv.qt5), for up
    // to 10 minutes; at once for the others. False when the turn did not come.
    bool take (const std::string& frontEnd)
    {
        return frontEnd != "jalv.qt5" || lock.enter (600000);
    }

    // The lock file's name, in /var/tmp.
    static juce::String lockName() { return "tovi-tests-jack-clients-Tovi-" + juce::String ((int) ::getuid()); }

private:
    juce::InterProcessLock lock { lockName() };
};
