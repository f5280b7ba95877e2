#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The program that shows the desktop's file dialogue on Linux: zenity, or kdialog in a KDE session
// or where zenity is missing (the choice JUCE's FileChooser makes, with the same arguments).
//
// A plug-in runs inside a host with many threads, so starting it changes nothing of the host's
// process: the program is started with posix_spawn and is given an environment and a working
// folder of its own (zenity takes the folder to start in from its working folder, and the window
// it belongs to from WINDOWID), where JUCE's FileChooser sets both for the whole process. Its
// standard input and error are /dev/null and it inherits no other file of the host. Its answer is
// read from a pipe without waiting, and the program is ended and collected without waiting
// either: nothing here blocks the message thread.
//
// Linux and the BSDs only.
class DialogueProgram
{
public:
    struct Request
    {
        juce::String title;
        juce::File startingFile;            // a folder to start in, or a file: its folder, and its name offered
        juce::String filePattern;           // "*.tovipreset"; empty or "*" for every file
        bool forSaving = false;             // a file to save to (asks before replacing one), not to open
        juce::uint64 parentWindow = 0;      // the X window the dialogue belongs to; 0 for none
    };

    // The program a dialogue would be shown with now, found on the PATH; an invalid File when
    // there is none. Looked up anew each time, so a program installed or removed meanwhile counts.
    static juce::File find();

    // Starts the dialogue's program for `request`; nullptr when there is none or it did not start.
    static std::unique_ptr<DialogueProgram> start (const Request& request);

    // Ends the program if it still runs. It is collected on a thread of its own, so this returns
    // at once.
    ~DialogueProgram();

    // Looks at the program without waiting: nothing while its dialogue is open; once it has
    // closed, the chosen file, or an invalid File when the dialogue was cancelled.
    std::optional<juce::File> poll();

    int processId() const noexcept { return pid; }

private:
    // The command line (the program's name first) and the folder the program starts in for a
    // request, with `program` the one find() found.
    struct Command
    {
        std::vector<std::string> arguments;
        juce::File workingFolder;
        std::optional<std::string> windowId;   // WINDOWID for the program, when it takes one
    };

    static Command commandFor (const juce::File& program, const Request& request);

    DialogueProgram (int processId, int outputPipe, const juce::File& folder);
    void readAvailableOutput();

    int pid = 0;
    int output = -1;                 // the read end of the program's standard output; -1 once closed
    juce::File workingFolder;        // what a relative answer is relative to
    std::string answer;
    bool collected = false;          // the program has ended and is no longer ours to end
    bool cancelled = false;          // it ended with an exit code other than 0

    JUCE_DECLARE_NON_COPYABLE (DialogueProgram)
};
