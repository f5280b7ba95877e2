#pragma once

#include <optional>

// How large a plug-in's windows are drawn on this desktop: device pixels per unit of the editor's
// design, as the host process draws its own windows.
//
// JUCE gives a plug-in's windows on Linux no display scale of their own (only a standalone app
// takes the desktop's), so a plug-in inside a host learns it here. The plug-in lives in the host's
// process, and the host's toolkit knows best what it draws at: its answer is asked for first. Only
// a host without such a toolkit (one of its own, or GTK 2) leaves it to the desktop's settings.
//
// Call on the host's user-interface thread (the toolkits are asked directly).
namespace DesktopScale
{
    // The scale the host process's toolkit draws its windows at, asked of it: in a Qt program the
    // primary screen's device pixel ratio (Qt's QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS and its
    // own high-density rules), in a GTK 3 program the window scale of its default screen (GDK_SCALE,
    // else the desktop's Gdk/WindowScalingFactor). None in a program without either toolkit, or
    // when the answer is not a usable scale (see isUsable).
    std::optional<float> ofHostToolkit();

    // The desktop's scale from its X settings, Gdk/WindowScalingFactor (what GNOME, Xfce and MATE
    // set; JUCE's standalone apps take theirs from it too); 1 when the desktop sets none.
    float ofXSettings();

    // ofHostToolkit, else ofXSettings.
    float ofHostProcess();

    // Scales the editor can be drawn at: 0.5 to 8 (a value outside, or not a number, is some
    // other program's mistake, and is not taken).
    bool isUsable (double scale) noexcept;
}
