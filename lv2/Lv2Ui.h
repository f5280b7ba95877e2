#pragma once

#include "lv2/Lv2MessageLoop.h"
#include "lv2/Lv2Ports.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <lv2/ui/ui.h>

#include <array>
#include <memory>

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
// Threads: everything here runs on the host's UI thread, which is JUCE's message thread while the
// UI is open; idle() dispatches JUCE's pending messages.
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
    };

    Lv2Ui (ToviAudioProcessor&, const Host&);
    ~Lv2Ui() override;

    // The X11 window the host embeds.
    LV2UI_Widget widget();

    void portEvent (uint32_t port, uint32_t bufferSize, uint32_t format, const void* buffer);
    int idle();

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

    Lv2UiEventLoop eventLoop;
    ToviAudioProcessor& processor;
    const Host host;

    // The value the host holds in each control port, as far as the UI knows.
    std::array<float, ParameterIndex::count> hostValues {};

    std::unique_ptr<juce::AudioProcessorEditor> editor;

    JUCE_DECLARE_NON_COPYABLE (Lv2Ui)
};
