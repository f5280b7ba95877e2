#pragma once

#include "lv2/Lv2HostRequests.h"
#include "lv2/Lv2MessageLoop.h"
#include "lv2/Lv2Ports.h"
#include "lv2/Lv2UiOptions.h"
#include "lv2/Lv2XErrorTrap.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <lv2/ui/ui.h>

#include <array>
#include <atomic>
#include <memory>
#include <optional>

class ToviAudioProcessor;

// The LV2 UI: the processor's editor (whatever createEditor returns, as in the VST3), in an X11
// window inside the host's parent window.
//
// The window has the size the editor covers at its zoom (the zoom is the editor's own transform):
// it is made at that size, the host is asked for it at instantiation, and again whenever the zoom
// or the host's scale changes (ui:resize, when the host offers it).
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
// Threads. A host that offers ui:idleInterface drives the UI: its UI thread is JUCE's message
// thread while the UI is open, and idle() dispatches JUCE's pending messages. A host that does not
// (Qtractor looks the idle interface up and calls it without offering the feature; other hosts
// never call it) leaves the editor to JUCE's own message thread, the plug-in's, which dispatches
// its timers, repaints and X events on its own: the editor runs and paints whether idle() comes or
// not. Either way the UI calls the host only from the host's UI thread, as LV2 wants: writes,
// touches and size requests (in the host's units) wait in `requests` until the host's next idle()
// (or the end of instantiation) on that thread.
//
// The window's upkeep (its size hints in the host's units, which JUCE overwrites, and its full
// size after the host shrank it; keepWindowInShape) touches the window, so it runs on JUCE's
// message thread: during each idle call where the host drives the UI, on a timer of JUCE's own
// message thread where it does not. A host that does not drive the UI may read the size of the
// window itself when it embeds it, as its own units (Qtractor, which scales at 200 % as GNOME
// sets it or with QT_SCALE_FACTOR, sizes its window so): where a unit is not a pixel, such a
// window is made at its size in the host's units and brought to the editor's size once the host
// has embedded it, at the host's first idle call (Qtractor calls idle() all the same), or a second
// after the UI was made where no idle call comes. The toolkit's scale is asked once, while the UI is made on
// the host's UI thread; a new ui:scaleFactor through the options interface is taken on the host's
// UI thread with JUCE's messages handed to it for the call (see Lv2Entry).
class Lv2Ui : private juce::Component,
              private juce::ComponentListener,
              private juce::AudioProcessorListener,
              private juce::Timer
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

    // The options interface's set: takes a new ui:scaleFactor. Returns LV2_Options_Status bits:
    // a bad key for any other option, a bad value for a ui:scaleFactor that is no usable scale.
    // On the host's UI thread while it is JUCE's message thread; the new size reaches the host
    // at its next idle call.
    uint32_t setOptions (const LV2_Options_Option* options);

private:
    void sendChangedParameters();
    juce::Rectangle<int> editorSize() const;
    juce::Rectangle<int> inHostUnits (juce::Rectangle<int> pixels) const;
    void requestHostSize();
    void keepWindowInShape();
    void keepWindowAtEditorSize();
    void keepSizeHintsInHostUnits();

    void paint (juce::Graphics&) override;
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void timerCallback() override;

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
    const Lv2UiOptions options;
    Lv2HostRequests requests;

    // Pixels per unit of the sizes the host takes: its toolkit's scale, 1 in a host without one.
    const float hostUnit;

    // The editor's 100 % in pixels (the editor is drawn at this times its zoom; JUCE's message
    // thread).
    float contentScale;

    // The value the host holds in each control port, as far as the UI knows (host's UI thread).
    std::array<float, ParameterIndex::count> hostValues {};

    std::unique_ptr<juce::AudioProcessorEditor> editor;

    // Where the host does not drive the UI: whether it has called idle() (set on its UI thread),
    // and the timer's ticks left before the window leaves its size in host units regardless
    // (JUCE's message thread).
    std::atomic<bool> hostHasCalledIdle { false };
    int ticksUntilEmbedded = 0;

    JUCE_DECLARE_NON_COPYABLE (Lv2Ui)
};
