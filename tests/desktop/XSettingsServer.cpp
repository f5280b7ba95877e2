/*
 * Writes the scale and DPI into an xsettingsd config, starts xsettingsd on it, then waits up to 30
 * seconds on a Screen connection until the _XSETTINGS_S0 selection has an owner or the process
 * exits.
 */
#include "tests/desktop/XSettingsServer.h"

#include "tests/desktop/RealDesktop.h"

#include <X11/Xlib.h>

namespace RealDesktop
{
    XSettingsServer::XSettingsServer (int windowScalingFactor, int dpiTimes1024, const juce::File& folder)
    {
        folder.createDirectory();
        const auto settings = folder.getChildFile ("xsettingsd.conf");
        settings.replaceWithText ("Gdk/WindowScalingFactor " + juce::String (windowScalingFactor) + "\n"
                                  "Xft/DPI " + juce::String (dpiTimes1024) + "\n", false, false, "\n");

        const std::vector<std::string> command { "xsettingsd", "-c", settings.getFullPathName().toStdString() };
        process = std::make_unique<SpawnedProcess> (command, std::map<std::string, std::string>(), folder.getChildFile ("xsettingsd.log"));

        Screen screen;
        const auto selection = XInternAtom (screen.display(), "_XSETTINGS_S0", False);
        // The wait also ends when the process exits, so the second owner check tells a dead server
        // apart from one that took the selection.
        serving = waitUntil ([&]
        {
            return XGetSelectionOwner (screen.display(), selection) != None || process->waitForExit (0).has_value();
        }, 30000) && XGetSelectionOwner (screen.display(), selection) != None;
    }
}
