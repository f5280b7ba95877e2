#pragma once

// While it exists, X protocol errors on the plug-in's own X connection (JUCE's) are taken here
// and dropped, instead of reaching the process's error handler, which is the host's: GTK hosts
// end the process on an error they did not expect, and Xlib's default handler does too. Errors on
// the host's connections still go to the host's handler.
//
// The UI's teardown runs inside it: the host may already have destroyed the window it gave the UI
// as parent (and with it the UI's own window), so JUCE's requests on that window fail. On the
// way out it waits for the X server's answers to everything JUCE sent, so no error of the
// teardown arrives after the host's handler is back.
//
// On the host's UI thread, which is JUCE's message thread then.
class Lv2XErrorTrap
{
public:
    Lv2XErrorTrap();
    ~Lv2XErrorTrap();

private:
    Lv2XErrorTrap (const Lv2XErrorTrap&) = delete;
    Lv2XErrorTrap& operator= (const Lv2XErrorTrap&) = delete;
};
