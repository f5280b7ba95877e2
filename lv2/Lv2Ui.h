#pragma once

#include "lv2/Lv2HostRequests.h"
#include "lv2/Lv2MessageLoop.h"
#include "lv2/Lv2Ports.h"
#include "lv2/Lv2XErrorTrap.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <lv2/ui/ui.h>

#include <array>
#include <memory>
#include <optional>

class ToviAudioProcessor;

// The LV2 UI: the processor's editor (whatever createEditor returns, as in the VST3), in an X11
// window inside the host's parent window.
//
// The window has the size the editor covers at its zoom (the zoom is the editor's own transform):
// it is made at that size, the host is asked for it at instantiation, and again whenever the zoom
// changes (ui:resize, when the host offers it).
//
// The host owns the control ports, so the UI keeps it informed: whenever a parameter differs from
// the value the host last reported for its port, the UI writes the new value to the port (and
// marks the edit's start and end with the host's touch feature, when it has one). The host's own
// changes reach the parameters through the plug-in's run(), and the editor shows them by polling.
//
// Threads. A host that offers ui:idleInterface drives the UI: its UI thread is JUCE's message
// thread while the UI is open, and idle() dispatches JUCE's pending messages. A host that does not
// (Qtractor looks the idle interface up and calls it without offering the feature; other hosts
// never call it) leaves the editor to JUCE's own message thread, the plug-in's, which dispatches
// its timers, repaints and X events on its own: the editor runs and paints whether idle() comes or
// not. Either way the UI calls the host only from the host's UI thread, as LV2 wants: writes,
// touches and size requests wait in `requests` until the host's next idle() (or the end of
// instantiation) on that thread.
class Lv2Ui : private juce::Component,
              private juce::ComponentListener,
              private juce::AudioProcessorListener
{
public:
    struct Host
    {
        LV2UI_Write_Function write = nullptr;
        LV2UI_Controller controller = nullptr;
        void* parentWindow = nullptr;
        const LV2UI_Resize* resize = nullptr;   // may be null
        const LV2UI_Touch* touch = nullptr;     // may be null
        bool callsIdle = true;                  // the host offered ui:idleInterface
    };

    // Made and deleted on the host's UI thread while it is JUCE's message thread (Lv2UiEventLoop).
    Lv2Ui (ToviAudioProcessor&, const Host&);
    ~Lv2Ui() override;

    // The X11 window the host embeds.
    LV2UI_Widget widget();

    // On the host's UI thread.
    void portEvent (uint32_t port, uint32_t bufferSize, uint32_t format, const void* buffer);
    int idle();

    // Makes the calls into the host that wait in `requests`, then writes every parameter the host
    // does not know yet. On the host's UI thread.
    void callHost();

private:
    void sendChangedParameters();
    juce::Rectangle<int> editorSize() const;
    void requestHostSize();

    void paint (juce::Graphics&) override;
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int parameterIndex) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int parameterIndex) override;

    // While the UI lives: the host's UI thread as JUCE's message thread, where the host calls
    // idle(); the plug-in's own X errors kept from the host's handler where it does not, since
    // JUCE's message thread then draws at any time, also after the host's window went.
    std::optional<Lv2XErrorTrap> errorTrap;
    std::optional<Lv2UiEventLoop> eventLoop;

    ToviAudioProcessor& processor;
    const Host host;
    Lv2HostRequests requests;

    // The value the host holds in each control port, as far as the UI knows (host's UI thread).
    std::array<float, ParameterIndex::count> hostValues {};

    std::unique_ptr<juce::AudioProcessorEditor> editor;

    JUCE_DECLARE_NON_COPYABLE (Lv2Ui)
};
