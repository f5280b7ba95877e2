#pragma once

// Keeps the size hints (WM_NORMAL_HINTS) of one of the plug-in's own X windows at a fixed size:
// base, smallest and largest size all width x height. They are read first (one round trip to the
// X server) and written only when they say otherwise; a change reaches the X server before this
// returns, so a host reading the hints afterwards on its own connection sees it.
//
// JUCE writes hints of its own to its windows (the window's size in pixels) whenever it moves or
// resizes one, and again at its first paint after it released its drawing buffer (which it does
// after a few seconds without painting), so a caller that needs other hints calls this after each
// of its own resizes and regularly in between.
//
// On JUCE's message thread (the host's UI thread where the host drives the UI, see Lv2Ui).
void keepLv2WindowSizeHints (void* windowHandle, int width, int height);
