#include "lv2/Lv2Ui.h"

#include "engine/ToviAudioProcessor.h"

namespace
{
    float plainValue (const juce::AudioProcessorParameter* parameter)
    {
        if (auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (parameter))
            return ranged->convertFrom0to1 (ranged->getValue());
        return parameter->getValue();
    }
}

Lv2Ui::Lv2Ui (ToviAudioProcessor& p, const Host& h)
    : processor (p), host (h)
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
    // ui:resize) gets it too.
    setOpaque (true);
    addAndMakeVisible (*editor);
    setSize (editorSize().getWidth(), editorSize().getHeight());
    addToDesktop (0, host.parentWindow);
    setVisible (true);

    editor->addComponentListener (this);
    processor.addListener (this);
    requestHostSize();
}

Lv2Ui::~Lv2Ui()
{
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
    if (eventLoop.has_value())
        eventLoop->dispatchPendingMessages();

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

juce::Rectangle<int> Lv2Ui::editorSize() const
{
    // The editor's zoom is its own transform, so its bounds stay 600 x 335 while it covers the
    // zoomed area: what it covers here, on whole pixels (as JUCE's VST3 wrapper measures it).
    return editor != nullptr ? getLocalArea (editor.get(), editor->getLocalBounds()).withZeroOrigin()
                             : juce::Rectangle<int>();
}

void Lv2Ui::requestHostSize()
{
    if (editor == nullptr)
        return;

    const auto size = editorSize();
    setSize (size.getWidth(), size.getHeight());
    requests.add ({ Lv2HostRequests::Request::Kind::resize, 0, size.getWidth(), size.getHeight() });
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
