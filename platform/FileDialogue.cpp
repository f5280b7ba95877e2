#include "platform/FileDialogue.h"

namespace
{
    // How often an open dialogue is looked at.
    constexpr int pollIntervalMs = 50;

    using Answer = std::shared_ptr<std::optional<juce::File>>;
}

#if JUCE_LINUX || JUCE_BSD
// JUCE's own file browser in a window of its own, as JUCE's FileChooser shows it where there is no
// desktop dialogue, but without the FileChooser: its Linux code sets the process's environment
// and working folder for the desktop's dialogue, and is not part of the plug-in at all this way.
struct FileDialogue::OwnDialogue
{
    explicit OwnDialogue (const FileDialogue::Options& options)
        : filter (options.filePattern, {}, {}),
          browser (browserFlags (options), options.startingFile, &filter, nullptr),
          box (options.title, {}, browser, options.forSaving, browser.findColour (juce::AlertWindow::backgroundColourId))
    {
        box.centreWithDefaultSize (nullptr);

        // The window may be gone by the time JUCE calls back (closed with the dialogue open).
        const juce::Component::SafePointer<juce::FileBrowserComponent> shownBrowser (&browser);
        box.enterModalState (true, juce::ModalCallbackFunction::create ([result = answer, shownBrowser] (int returned)
        {
            juce::File chosen;

            if (returned != 0 && shownBrowser != nullptr && shownBrowser->getNumSelectedFiles() > 0)
                chosen = shownBrowser->getSelectedFile (0);

            *result = chosen;
        }), false);
    }

    ~OwnDialogue()
    {
        box.exitModalState (0);
    }

    static int browserFlags (const FileDialogue::Options& options)
    {
        using Flags = juce::FileBrowserComponent::FileChooserFlags;
        return Flags::canSelectFiles
             | (options.forSaving ? Flags::saveMode | Flags::warnAboutOverwriting : Flags::openMode);
    }

    Answer answer = std::make_shared<std::optional<juce::File>>();
    juce::WildcardFileFilter filter;
    juce::FileBrowserComponent browser;
    juce::FileChooserDialogBox box;
};
#else
// The system's own open and save panels.
struct FileDialogue::OwnDialogue
{
    explicit OwnDialogue (const FileDialogue::Options& options)
        : chooser (options.title, options.startingFile, options.filePattern, true)
    {
        using Flags = juce::FileBrowserComponent::FileChooserFlags;
        const auto flags = Flags::canSelectFiles
                         | (options.forSaving ? Flags::saveMode | Flags::warnAboutOverwriting : Flags::openMode);

        chooser.launchAsync (flags, [result = answer] (const juce::FileChooser& c) { *result = c.getResult(); });
    }

    Answer answer = std::make_shared<std::optional<juce::File>>();
    juce::FileChooser chooser;
};
#endif

//==============================================================================
FileDialogue::FileDialogue (const Options& options, std::function<void (const juce::File&)> callback)
    : whenClosed (std::move (callback))
{
    DialogueProgram::Request request;
    request.title = options.title;
    request.startingFile = options.startingFile;
    request.filePattern = options.filePattern;
    request.forSaving = options.forSaving;

    // The dialogue belongs to the window the user is working in.
    if (auto* active = juce::TopLevelWindow::getActiveTopLevelWindow())
        request.parentWindow = (juce::uint64) (juce::pointer_sized_uint) active->getWindowHandle();

    program = DialogueProgram::start (request);

    if (program == nullptr)
        own = std::make_unique<OwnDialogue> (options);

    startTimer (pollIntervalMs);
}

FileDialogue::~FileDialogue()
{
    stopTimer();
}

int FileDialogue::programId() const noexcept
{
    return program != nullptr ? program->processId() : 0;
}

void FileDialogue::timerCallback()
{
    const auto answer = program != nullptr ? program->poll() : *own->answer;

    if (! answer.has_value())
        return;

    stopTimer();

    // The owner may destroy this object in its callback: nothing of it is used afterwards.
    auto callback = std::move (whenClosed);
    whenClosed = nullptr;

    if (callback)
        callback (*answer);
}
