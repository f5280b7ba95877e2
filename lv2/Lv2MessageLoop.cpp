/*
 * Keeps JUCE's Linux message thread and host-driven event loop behind a forward-declared Shared,
 * so the header never pulls in JUCE or X11. Each holder's SharedResourcePointer shares one thread
 * or loop, which lives while any holder exists.
 */
#include "lv2/Lv2MessageLoop.h"

// JUCE's message thread classes for plug-ins on Linux need the X11 window system's declarations.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_audio_plugin_client/utility/juce_LinuxMessageThread.h>

struct Lv2MessageThread::Shared
{
    juce::SharedResourcePointer<juce::MessageThread> thread;
};

Lv2MessageThread::Lv2MessageThread() : shared (std::make_unique<Shared>()) {}
Lv2MessageThread::~Lv2MessageThread() = default;

struct Lv2UiEventLoop::Shared
{
    juce::SharedResourcePointer<juce::HostDrivenEventLoop> loop;
};

Lv2UiEventLoop::Lv2UiEventLoop() : shared (std::make_unique<Shared>()) {}
Lv2UiEventLoop::~Lv2UiEventLoop() = default;

// Processes the events pending on the shared loop on the calling thread.
void Lv2UiEventLoop::dispatchPendingMessages() { shared->loop->processPendingEvents(); }
