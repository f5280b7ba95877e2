#pragma once

// A desktop's settings on the test's private X display, as GNOME publishes them over XSETTINGS
// (the freedesktop.org protocol): served by xsettingsd for the life of the object. GTK programs and
// JUCE's standalone apps take their window scale from Gdk/WindowScalingFactor; Xft/DPI is the
// fonts' resolution in 1024ths of a dot per inch (GNOME at 200 %: 2 and 196608).

#include "tests/support/SpawnedProcess.h"

#include <memory>

namespace RealDesktop
{
    class XSettingsServer
    {
    public:
        XSettingsServer (int windowScalingFactor, int dpiTimes1024, const juce::File& folder);

        // Once the settings are on the display (xsettingsd owns the XSETTINGS selection).
        bool isServing() const noexcept { return serving; }
        juce::String log() const { return process != nullptr ? process->output() : juce::String(); }

    private:
        std::unique_ptr<SpawnedProcess> process;
        bool serving = false;
    };
}
