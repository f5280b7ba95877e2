#pragma once

#include <sys/types.h>

struct _XDisplay;

// A private X server (Xvfb) for tests that open real windows, started when the process has no
// DISPLAY of its own and stopped when the object goes away.
//
// While it exists, X protocol errors are ignored instead of ending the process (a bare X server
// without a window manager answers some of JUCE's requests with errors that Xlib's default handler
// treats as fatal), and one connection stays open so the server keeps its atoms between windows.
class VirtualDisplay
{
public:
    VirtualDisplay();
    ~VirtualDisplay();

    // False when neither an existing display nor a started Xvfb could be reached.
    bool isAvailable() const noexcept { return connection != nullptr; }

private:
    pid_t serverProcess = -1;
    _XDisplay* connection = nullptr;

    VirtualDisplay (const VirtualDisplay&) = delete;
    VirtualDisplay& operator= (const VirtualDisplay&) = delete;
};
