#include "lv2/Lv2Ui.h"

#include "lv2/Lv2WindowSizeHints.h"
#include "platform/DesktopScale.h"
#include "plugin/ToviAudioProcessor.h"

#include <cmath>

namespace
{
    float plainValue (const juce::AudioProcessorParameter* parameter)
    {
        if (auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (parameter))
            return ranged->convertFrom0to1 (ranged->getValue());
        return parameter->getValue();
    }

    // How often JUCE's own message thread looks after the window where the host does not drive
    // the UI (see Lv2Ui::keepWindowInShape).
    constexpr int windowUpkeepHz = 30;
}

Lv2Ui::Lv2Ui (ToviAudioProcessor& p, const Host& h)
    : processor (p), host (h), options (h.map),
      hostUnit (DesktopScale::ofHostToolkit().value_or (1.0f)),
      contentScale (options.scaleFactor (h.options).value_or (DesktopScale::ofHostProcess()))
{
    if (host.callsIdle)
        eventLoop.emplace();
    else
        errorTrap.emplace();

    // The host's ports hold what the parameters hold now; it reports any difference at once.
    for (int i = 0; i < ParameterIndex::count; ++i)
        hostValues[(size_t) i] = plainValue (processor.getParameters()[i]);

    // The instance has one editor. While another UI holds it this UI shows nothing, and the host
    // is told that it could not be made (two owners would delete the editor twice).
    if (processor.getActiveEditor() != nullptr)
        return;

    editor.reset (processor.createEditorIfNeeded());
    if (editor == nullptr)
        return;

    // Made at the editor's zoomed size, so a host that reads the window's size (one without
    // ui:resize) gets it too (in its own units where it does not drive the UI, see below).
    editor->setScaleFactor (contentScale);
    setOpaque (true);
    addAndMakeVisible (*editor);
    setSize (editorSize().getWidth(), editorSize().getHeight());
    addToDesktop (0, host.parentWindow);
    keepSizeHintsInHostUnits();
    setVisible (true);

    editor->addComponentListener (this);
    processor.addListener (this);
    requestHostSize();

    // Where the host does not drive the UI, JUCE's own message thread keeps the window in shape,
    // about as often as hosts call idle(). Such a host may read the window's size in its own units
    // when it embeds the window (Qtractor does): until then the window has that size.
    if (! host.callsIdle)
    {
        if (hostUnit != 1.0f)
        {
            const auto units = inHostUnits (editorSize());
            setSize (units.getWidth(), units.getHeight());
            ticksUntilEmbedded = windowUpkeepHz;
        }

        startTimerHz (windowUpkeepHz);
    }
}

Lv2Ui::~Lv2Ui()
{
    stopTimer();
    processor.removeListener (this);

    if (editor != nullptr)
    {
        editor->removeComponentListener (this);
        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }

    removeFromDesktop();
}

LV2UI_Widget Lv2Ui::widget()
{
    return editor != nullptr ? getWindowHandle() : nullptr;
}

void Lv2Ui::portEvent (uint32_t port, uint32_t bufferSize, uint32_t format, const void* buffer)
{
    if (format == 0 && bufferSize == sizeof (float) && buffer != nullptr && Lv2Ports::isControlPort (port))
        hostValues[(size_t) Lv2Ports::parameterOfPort (port)] = *static_cast<const float*> (buffer);
}

int Lv2Ui::idle()
{
    hostHasCalledIdle = true;

    if (eventLoop.has_value())
    {
        eventLoop->dispatchPendingMessages();

        // This thread is JUCE's message thread: the window's upkeep is done here, after JUCE has
        // taken in what the host did to the window.
        keepWindowInShape();
    }

    callHost();
    return 0;
}

void Lv2Ui::callHost()
{
    using Kind = Lv2HostRequests::Request::Kind;

    for (const auto& request : requests.take())
    {
        switch (request.kind)
        {
            case Kind::beginEdit:
                if (host.touch != nullptr)
                    host.touch->touch (host.touch->handle, request.port, true);
                break;

            case Kind::endEdit:
                // The edit's last value reaches the host before the edit ends.
                sendChangedParameters();
                if (host.touch != nullptr)
                    host.touch->touch (host.touch->handle, request.port, false);
                break;

            case Kind::resize:
                if (host.resize != nullptr && host.resize->ui_resize != nullptr)
                    host.resize->ui_resize (host.resize->handle, request.width, request.height);
                break;
        }
    }

    sendChangedParameters();
}

void Lv2Ui::sendChangedParameters()
{
    if (host.write == nullptr)
        return;

    for (int i = 0; i < ParameterIndex::count; ++i)
    {
        const float value = plainValue (processor.getParameters()[i]);
        auto& known = hostValues[(size_t) i];

        if (value != known)
        {
            known = value;
            host.write (host.controller, Lv2Ports::controlPort (i), sizeof (float), 0, &value);
        }
    }
}

void Lv2Ui::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int parameterIndex)
{
    if (juce::isPositiveAndBelow (parameterIndex, ParameterIndex::count))
        requests.add ({ Lv2HostRequests::Request::Kind::beginEdit, Lv2Ports::controlPort (parameterIndex) });
}

void Lv2Ui::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int parameterIndex)
{
    if (juce::isPositiveAndBelow (parameterIndex, ParameterIndex::count))
        requests.add ({ Lv2HostRequests::Request::Kind::endEdit, Lv2Ports::controlPort (parameterIndex) });
}

uint32_t Lv2Ui::setOptions (const LV2_Options_Option* newOptions)
{
    uint32_t status = LV2_OPTIONS_SUCCESS;

    for (auto* option = newOptions; option != nullptr && option->key != 0; ++option)
    {
        if (! options.isScaleFactor (*option))
        {
            status |= LV2_OPTIONS_ERR_BAD_KEY;
        }
        else if (const auto scale = options.scaleOf (*option))
        {
            contentScale = *scale;

            if (editor != nullptr)
                editor->setScaleFactor (contentScale);
        }
        else
        {
            // Of another type, or no usable scale: the scale stays.
            status |= LV2_OPTIONS_ERR_BAD_VALUE;
        }
    }

    return status;
}

juce::Rectangle<int> Lv2Ui::editorSize() const
{
    // The editor's zoom is its own transform, so its bounds stay 600 x 335 while it covers the
    // zoomed area: what it covers here, on whole pixels (as JUCE's VST3 wrapper measures it).
    return editor != nullptr ? getLocalArea (editor.get(), editor->getLocalBounds()).withZeroOrigin()
                             : juce::Rectangle<int>();
}

juce::Rectangle<int> Lv2Ui::inHostUnits (juce::Rectangle<int> pixels) const
{
    // The fewest units whose pixels cover the editor, for a host that rounds units x scale to
    // the nearest pixel (Qt at 150 % makes 503 pixels of 335 units; GTK at 200 % has only even
    // sizes, and 1005 pixels take 503 units).
    const auto units = [this] (int length) { return (int) std::ceil (((float) length - 0.5f) / hostUnit); };
    return { units (pixels.getWidth()), units (pixels.getHeight()) };
}

void Lv2Ui::keepWindowInShape()
{
    // A host whose toolkit scales resizes the window to the number of units it gave the UI, in
    // pixels, whenever it lays out its own window: the window goes back to the editor's size,
    // which fills the host's area. Otherwise the size hints are checked, since JUCE writes its
    // own from time to time.
    if (editor != nullptr && getLocalBounds() != editorSize())
        keepWindowAtEditorSize();
    else
        keepSizeHintsInHostUnits();
}

void Lv2Ui::timerCallback()
{
    // The window keeps its size in the host's units until the host has embedded it: by its first
    // idle call, or (a host that never calls idle) a second after the UI was made.
    if (ticksUntilEmbedded > 0 && ! hostHasCalledIdle.load())
    {
        --ticksUntilEmbedded;
        return;
    }

    ticksUntilEmbedded = 0;
    keepWindowInShape();
}

void Lv2Ui::keepWindowAtEditorSize()
{
    if (editor == nullptr)
        return;

    const auto size = editorSize();
    setSize (size.getWidth(), size.getHeight());

    keepSizeHintsInHostUnits();
}

void Lv2Ui::keepSizeHintsInHostUnits()
{
    // JUCE gives the window size hints of its size in pixels, which a host whose toolkit scales
    // takes for its units (the suil wrappers of jalv read them as the UI's size). Where a unit is
    // a pixel they are right as they are.
    if (editor == nullptr || hostUnit == 1.0f || ! isOnDesktop())
        return;

    const auto units = inHostUnits (editorSize());
    keepLv2WindowSizeHints (getWindowHandle(), units.getWidth(), units.getHeight());
}

void Lv2Ui::requestHostSize()
{
    if (editor == nullptr)
        return;

    keepWindowAtEditorSize();

    // Asked in the host's units, from the host's UI thread (callHost).
    const auto units = inHostUnits (editorSize());
    requests.add ({ Lv2HostRequests::Request::Kind::resize, 0, units.getWidth(), units.getHeight() });
}

void Lv2Ui::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

void Lv2Ui::componentMovedOrResized (juce::Component&, bool, bool)
{
    // The editor's zoom changes its transform, which JUCE reports as neither a move nor a
    // resize; whatever changed, the host's window follows the area the editor covers.
    if (editorSize() != getLocalBounds())
        requestHostSize();
}
