#pragma once

#include "platform/DialogueProgram.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// A dialogue for choosing one file to open or to save to, shown without blocking: the object
// shows it when it is made, and tells its owner the answer when the dialogue closes.
//
// On Linux it is the desktop's own dialogue (DialogueProgram: zenity, or kdialog), started so
// that nothing of the host's process changes; where neither program exists, JUCE's own file
// browser in a window of its own. Elsewhere it is the system's panel, through JUCE's FileChooser.
//
// Destroying the object closes a dialogue that is still open (ending its program), and its owner
// hears nothing more of it.
class FileDialogue : private juce::Timer
{
public:
    struct Options
    {
        juce::String title;
        juce::File startingFile;      // a folder to start in, or a file: its folder, and its name offered
        juce::String filePattern;     // "*.tovipreset"
        bool forSaving = false;       // a file to save to, asking before one is replaced
    };

    // Shows the dialogue. `whenClosed` runs once, on the message thread, when it closes: with the
    // chosen file, or an invalid File when it was cancelled. It may destroy this object.
    FileDialogue (const Options& options, std::function<void (const juce::File&)> whenClosed);
    ~FileDialogue() override;

    // The process id of the dialogue's program; 0 when another dialogue is shown.
    int programId() const noexcept;

private:
    void timerCallback() override;

    struct OwnDialogue;

    std::function<void (const juce::File&)> whenClosed;
    std::unique_ptr<DialogueProgram> program;
    std::unique_ptr<OwnDialogue> own;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileDialogue)
};
