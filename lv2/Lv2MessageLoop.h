#pragma once

#include <memory>

// JUCE's message loop inside an LV2 host, done the way JUCE's own plug-in wrappers do it on Linux.
//
// While any instance lives, a thread of the plug-in's own dispatches JUCE's messages (timers,
// change messages, repaints, X events). While a Lv2UiEventLoop exists, the host's UI thread takes
// over instead: it becomes JUCE's message thread and dispatches the pending messages whenever the
// host calls the UI's idle function, so the editor runs on the thread that owns its window. A UI
// keeps one for as long as it is open where the host drives it; elsewhere one exists only while
// the UI is being made and taken down, and the plug-in's thread runs the editor in between.
class Lv2MessageThread
{
public:
    Lv2MessageThread();
    ~Lv2MessageThread();

private:
    struct Shared;
    std::unique_ptr<Shared> shared;
};

class Lv2UiEventLoop
{
public:
    Lv2UiEventLoop();    // on the host's UI thread
    ~Lv2UiEventLoop();

    void dispatchPendingMessages();

private:
    struct Shared;
    std::unique_ptr<Shared> shared;
};
