#pragma once

// While it exists, X protocol errors on the plug-in's own X connection (JUCE's) are taken here
// and dropped, instead of reaching the process's error handler, which is the host's: GTK hosts
// end the process on an error they did not expect, and Xlib's default handler does too. Errors on
// the host's connections still go to the host's handler.
//
// Every call of the host into the UI runs inside one: the host may destroy the window it gave the
// UI as parent (and with it the UI's own window) before it takes the UI down, and a GTK host may
// still call the UI's idle function in between, while the editor goes on drawing into its window.
// Where JUCE's own message thread runs the editor (a host that does not drive it, see Lv2Ui), the
// UI keeps one for as long as it lives, since the editor then draws at any time. The teardown's
// trap waits, on the way out, for the X server's answers to everything JUCE sent, so no error
// arrives after the host's handler is back.
//
// Made and ended on the host's UI thread; the errors may arrive on any thread.
class Lv2XErrorTrap
{
public:
    enum class Exit
    {
        atOnce,                  // a call that leaves the UI in place
        afterTheServerAnswered   // the UI's teardown
    };

    explicit Lv2XErrorTrap (Exit exit = Exit::atOnce);
    ~Lv2XErrorTrap();

private:
    const Exit exit;

    Lv2XErrorTrap (const Lv2XErrorTrap&) = delete;
    Lv2XErrorTrap& operator= (const Lv2XErrorTrap&) = delete;
};
