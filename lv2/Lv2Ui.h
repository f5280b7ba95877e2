#pragma once

#include "lv2/Lv2MessageLoop.h"
#include "lv2/Lv2Ports.h"
#include "lv2/Lv2UiOptions.h"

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
// The editor's 100 % is the host's scale: the ui:scaleFactor the host passes (when it is made, or
// later through the options interface), else the scale the host's toolkit draws at (DesktopScale).
// Sizes go to the host in its own units: a GTK 3 or Qt host scales what it is told by its
// toolkit's scale (jalv.gtk3 at 200 % makes a 1200 x 670 area of a request for 600 x 335), so it
// is asked for the window's pixels divided by that scale, and the window's size hints, which such
// hosts read as the UI's size, say the same. Those hosts then resize the window to the number
// they asked for in pixels, so the UI keeps its window at the editor's size in pixels, which fills
// the host's area.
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
        const LV2_URID_Map* map = nullptr;      // may be null
        const LV2_Options_Option* options = nullptr;  // may be null; read while the UI is made
    };

    Lv2Ui (ToviAudioProcessor&, const Host&);
    ~Lv2Ui() override;

    // The X11 window the host embeds.
    LV2UI_Widget widget();

    void portEvent (uint32_t port, uint32_t bufferSize, uint32_t format, const void* buffer);
    int idle();

    // The options interface's set: takes a new ui:scaleFactor. Returns LV2_Options_Status bits:
    // a bad key for any other option, a bad value for a ui:scaleFactor that is no usable scale.
    uint32_t setOptions (const LV2_Options_Option* options);

private:
    void sendChangedParameters();
    juce::Rectangle<int> editorSize() const;
    juce::Rectangle<int> inHostUnits (juce::Rectangle<int> pixels) const;
    void requestHostSize();
    void keepWindowAtEditorSize();
    void keepSizeHintsInHostUnits();

    void paint (juce::Graphics&) override;
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int parameterIndex) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int parameterIndex) override;

    Lv2UiEventLoop eventLoop;
    ToviAudioProcessor& processor;
    const Host host;
    const Lv2UiOptions options;

    // Pixels per unit of the sizes the host takes: its toolkit's scale, 1 in a host without one.
    const float hostUnit;

    // The editor's 100 % in pixels (the editor is drawn at this times its zoom).
    float contentScale;

    // The value the host holds in each control port, as far as the UI knows.
    std::array<float, ParameterIndex::count> hostValues {};

    std::unique_ptr<juce::AudioProcessorEditor> editor;

    JUCE_DECLARE_NON_COPYABLE (Lv2Ui)
};
