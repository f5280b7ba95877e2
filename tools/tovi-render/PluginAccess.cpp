/*
 * Reaches a hosted VST3's parameters by their plug-in ID, and reaches its component state. Both
 * state functions go through hostState, which parses the whole host-side state as XML, where the
 * component state is the base64 text of the IComponent child. setComponentState edits that child
 * and hands the whole XML back, so the rest of the host-side state is kept.
 */
#include "PluginAccess.h"

namespace PluginAccess
{
    juce::AudioProcessorParameter* parameter (juce::AudioPluginInstance& plugin, const juce::String& id)
    {
        // This is the ID's hash with the sign bit cleared, as decimal text, and each hosted
        // parameter's ID is compared with it.
        const auto hostId = juce::String (id.hashCode() & 0x7fffffff);
        for (auto* p : plugin.getParameters())
            if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
                if (hosted->getParameterID() == hostId)
                    return p;
        return nullptr;
    }

    namespace
    {
        constexpr const char* componentElement = "IComponent";

        std::unique_ptr<juce::XmlElement> hostState (juce::AudioPluginInstance& plugin)
        {
            juce::MemoryBlock state;
            plugin.getStateInformation (state);
            return juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
        }
    }

    std::optional<juce::MemoryBlock> componentState (juce::AudioPluginInstance& plugin)
    {
        const auto xml = hostState (plugin);
        const auto* component = xml != nullptr ? xml->getChildByName (componentElement) : nullptr;
        if (component == nullptr)
            return std::nullopt;

        juce::MemoryBlock bytes;
        // Text that does not decode as base64 gives nothing.
        if (! bytes.fromBase64Encoding (component->getAllSubText()))
            return std::nullopt;
        return bytes;
    }

    bool setComponentState (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& bytes)
    {
        auto xml = hostState (plugin);
        if (xml == nullptr)
            return false;

        auto* component = xml->getChildByName (componentElement);
        // A state without the element gets one, so the bytes can still be set.
        if (component == nullptr)
            component = xml->createNewChildElement (componentElement);

        // The old text is removed first, so the element holds only the new base64.
        component->deleteAllTextElements();
        component->addTextElement (bytes.toBase64Encoding());

        juce::MemoryBlock state;
        juce::AudioProcessor::copyXmlToBinary (*xml, state);
        plugin.setStateInformation (state.getData(), (int) state.getSize());
        return true;
    }
}
