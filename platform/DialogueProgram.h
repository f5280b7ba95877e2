#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The program that shows a native file dialogue on Linux (zenity, or kdialog under KDE), which
// JUCE's FileChooser runs as a child process of the host. For it JUCE changes the process's
// working folder and sets WINDOWID in the process's environment, and when a chooser is destroyed
// while its dialogue is open JUCE kills the program but never collects it: it stays in the
// host's process table until the host ends. This launches a chooser with the host's working
// folder and environment left as they were, and ends and collects the program of a chooser
// destroyed while open.
class DialogueProgram
{
public:
    // Launches `chooser` with `flags`; `whenClosed` runs when its dialogue closes. The program
    // started for it, if any, is remembered.
    void launch (juce::FileChooser& chooser, int flags, std::function<void (const juce::FileChooser&)> whenClosed);

    // Call right after destroying a chooser whose dialogue was still open (its callback had not
    // run): ends the program if it still runs and collects it, waiting at most a few seconds.
    void endAfterChooserDestroyed();

    // The process id of the program of the last launch; 0 when none was started (JUCE's own
    // dialogue, or a platform without such programs).
    int programId() const noexcept { return program; }

private:
    int program = 0;
};
