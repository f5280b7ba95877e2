#include "lv2/Lv2Plugin.h"

#include "lv2/Lv2Features.h"
#include "presets/PresetFormat.h"

#include <lv2/atom/atom.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
    // LV2 hosts promise no largest block; the processor does not depend on it.
    constexpr int nominalBlockSize = 4096;
}

Lv2Plugin::Lv2Plugin (double rate, const LV2_Feature* const* features)
    : sampleRate (rate)
{
    if (const auto* map = findLv2Feature (features, LV2_URID__map))
        uridMap = static_cast<const LV2_URID_Map*> (map->data);

    if (uridMap != nullptr)
    {
        stateKey = uridMap->map (uridMap->handle, Lv2Ports::stateKeyUri);
        presetKey = uridMap->map (uridMap->handle, Lv2Ports::presetKeyUri);
        presetCategoryKey = uridMap->map (uridMap->handle, Lv2Ports::presetCategoryKeyUri);
        presetNameKey = uridMap->map (uridMap->handle, Lv2Ports::presetNameKeyUri);
        chunkType = uridMap->map (uridMap->handle, LV2_ATOM__Chunk);
        stringType = uridMap->map (uridMap->handle, LV2_ATOM__String);
    }

    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_LV2);
    processor = std::make_unique<ToviAudioProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

    processor->setRateAndBufferSizeDetails (sampleRate, nominalBlockSize);

    for (int i = 0; i < ParameterIndex::count; ++i)
    {
        parameters[(size_t) i] = dynamic_cast<juce::RangedAudioParameter*> (processor->getParameters()[i]);
        lastControlValues[(size_t) i] = parameterTable[(size_t) i].defaultValue;
    }
}

Lv2Plugin::~Lv2Plugin() = default;

void Lv2Plugin::connectPort (uint32_t port, void* data) noexcept
{
    if (port < Lv2Ports::firstControl)
        audio[port] = static_cast<float*> (data);
    else if (Lv2Ports::isControlPort (port))
        controls[(size_t) Lv2Ports::parameterOfPort (port)] = static_cast<const float*> (data);
}

void Lv2Plugin::activate()
{
    processor->setRateAndBufferSizeDetails (sampleRate, nominalBlockSize);
    startPending = true;
}

void Lv2Plugin::deactivate()
{
    processor->releaseResources();
}

void Lv2Plugin::applyControlPorts (bool all) noexcept
{
    for (size_t i = 0; i < controls.size(); ++i)
    {
        if (controls[i] == nullptr || parameters[i] == nullptr)
            continue;

        // A NaN would poison the filters for good: the parameter keeps its value.
        const float value = *controls[i];
        if (std::isnan (value) || (! all && value == lastControlValues[i]))
            continue;

        lastControlValues[i] = value;

        // The parameter's own store (atomic); the processor reads it at the block start.
        parameters[i]->setValue (parameters[i]->convertTo0to1 (value));
    }
}

bool Lv2Plugin::routeInputsToOutputs (uint32_t numSamples) noexcept
{
    const float* inLeft = audio[Lv2Ports::inputLeft];
    const float* inRight = audio[Lv2Ports::inputRight];
    float* outLeft = audio[Lv2Ports::outputLeft];
    float* outRight = audio[Lv2Ports::outputRight];

    if (inLeft == nullptr || inRight == nullptr || outLeft == nullptr || outRight == nullptr)
        return false;

    // The processor works in place on the output buffers. Hosts may hand the same buffer to an
    // input and an output port, also crosswise, so no input is overwritten before it is read.
    if (outLeft == inRight && outRight == inLeft)
    {
        std::swap_ranges (outLeft, outLeft + numSamples, outRight);
    }
    else if (outLeft == inRight)
    {
        std::memmove (outRight, inRight, numSamples * sizeof (float));
        std::memmove (outLeft, inLeft, numSamples * sizeof (float));
    }
    else
    {
        std::memmove (outLeft, inLeft, numSamples * sizeof (float));
        std::memmove (outRight, inRight, numSamples * sizeof (float));
    }
    return true;
}

void Lv2Plugin::run (uint32_t numSamples) noexcept
{
    applyControlPorts (startPending);

    // The first block after activation starts the chain on the ports' values, without a glide.
    if (startPending)
    {
        processor->prepareToPlay (sampleRate, nominalBlockSize);
        startPending = false;
    }

    if (! routeInputsToOutputs (numSamples))
        return;

    float* channels[] = { audio[Lv2Ports::outputLeft], audio[Lv2Ports::outputRight] };
    juce::AudioBuffer<float> buffer (channels, 2, (int) numSamples);
    processor->processBlock (buffer, noMidi);
}

LV2_State_Status Lv2Plugin::save (LV2_State_Store_Function store, LV2_State_Handle handle)
{
    if (uridMap == nullptr)
        return LV2_STATE_ERR_NO_FEATURE;

    juce::MemoryBlock record;
    processor->getStateInformation (record);
    return store (handle, stateKey, record.getData(), record.getSize(), chunkType,
                  LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
}

LV2_State_Status Lv2Plugin::restore (LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle)
{
    if (uridMap == nullptr)
        return LV2_STATE_ERR_NO_FEATURE;

    size_t size = 0;
    uint32_t type = 0, flags = 0;

    if (const void* data = retrieve (handle, stateKey, &size, &type, &flags))
    {
        if (type != chunkType)
            return LV2_STATE_ERR_BAD_TYPE;

        // The record is at most 57 bytes; anything after it is ignored.
        processor->setStateInformation (data, (int) std::min (size, (size_t) 4096));
        return LV2_STATE_SUCCESS;
    }

    if (const void* data = retrieve (handle, presetKey, &size, &type, &flags))
        return type == chunkType ? restorePreset (data, size, retrieve, handle) : LV2_STATE_ERR_BAD_TYPE;

    return LV2_STATE_ERR_NO_PROPERTY;
}

juce::String Lv2Plugin::retrieveText (LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle, LV2_URID key) const
{
    size_t size = 0;
    uint32_t type = 0, flags = 0;
    const auto* text = static_cast<const char*> (retrieve (handle, key, &size, &type, &flags));

    if (text == nullptr || type != stringType)
        return {};

    // An atom:String's bytes end with a zero, which is not part of the text.
    const auto length = std::find (text, text + std::min (size, (size_t) 4096), '\0') - text;
    return juce::String::fromUTF8 (text, (int) length);
}

LV2_State_Status Lv2Plugin::restorePreset (const void* file, size_t size, LV2_State_Retrieve_Function retrieve,
                                           LV2_State_Handle handle)
{
    // The preset's file, checked as every preset file is; a refused one changes nothing.
    const auto payload = decodePreset (file, size);
    if (! payload.has_value() || payload->getSize() < presetRecordSize)
        return LV2_STATE_ERR_UNKNOWN;

    // All four values, Pan included: the host sets the four control ports to the preset's values
    // right after this, and the plug-in never holds a value its port does not show. The record is
    // applied as a host's record whose pan-lock byte is the switch's own position, so the switch
    // stays as it is.
    juce::MemoryBlock record (payload->getData(), presetRecordSize);
    static_cast<juce::uint8*> (record.getData())[presetRecordSize - 1] = processor->panLock.load() ? 1 : 0;
    processor->setStateInformation (record.getData(), (int) record.getSize());

    // The library's preset of that category and name becomes current, as after loading it in the
    // browser; a preset the library does not list shows as not listed, under its own name. A host
    // restores on a thread of its own: the selection is then made on the message thread, after
    // one that an earlier restore asked for.
    auto name = retrieveText (retrieve, handle, presetNameKey);
    const auto category = retrieveText (retrieve, handle, presetCategoryKey);
    processor->selectPresetByName (category, name.isNotEmpty() ? name : juce::String ("** Imported **"));
    return LV2_STATE_SUCCESS;
}
