#pragma once

#include "lv2/Lv2MessageLoop.h"
#include "lv2/Lv2Ports.h"
#include "plugin/ToviAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <array>
#include <memory>

// One LV2 instance of Tovi: the processor, fed from the host's port buffers.
//
// The four control ports drive the parameters: run() hands a port's value to its parameter when
// the host has changed it since the last block, so a change made in the editor stays until the
// host moves the port (the UI tells the host about such changes, see Lv2Ui). The first block
// after activate() starts on the ports' values without a glide, as a freshly prepared processor
// starts on its parameters.
//
// State is the processor's own state record (getStateInformation), stored as one atom:Chunk. A
// published factory preset (Lv2Presets) brings its preset file with its category and name
// instead: restore applies the file's values and makes that preset the library's current one.
//
// Threads: run() is the audio thread and neither allocates nor locks. The rest comes from the
// host's other threads and never at the same time as run() (LV2's instantiation class), except
// save(), which LV2 allows during run(): it only reads the parameters (atomic) and the preset
// library, as a VST3 host's state call does.
class Lv2Plugin
{
public:
    Lv2Plugin (double sampleRate, const LV2_Feature* const* features);
    ~Lv2Plugin();

    void connectPort (uint32_t port, void* data) noexcept;
    void activate();
    void run (uint32_t numSamples) noexcept;
    void deactivate();

    LV2_State_Status save (LV2_State_Store_Function store, LV2_State_Handle handle);
    LV2_State_Status restore (LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle);

private:
    LV2_State_Status restorePreset (const void* file, size_t size, LV2_State_Retrieve_Function, LV2_State_Handle);
    juce::String retrieveText (LV2_State_Retrieve_Function, LV2_State_Handle, LV2_URID key) const;
    void applyControlPorts (bool all) noexcept;

    // The parameter set a preset file carries: the values, the reserved words and the pan-lock
    // byte.
    static constexpr size_t presetRecordSize = 49;
    bool routeInputsToOutputs (uint32_t numSamples) noexcept;

    // JUCE's runtime and a message thread of the plug-in's own for as long as an instance lives
    // (the UI takes the host's UI thread over while it is open).
    const juce::ScopedJuceInitialiser_GUI juceRuntime;
    const Lv2MessageThread messageThread;

public:
    // Read by the UI, which reaches the instance through LV2's instance-access feature.
    std::unique_ptr<ToviAudioProcessor> processor;

private:
    const double sampleRate;
    const LV2_URID_Map* uridMap = nullptr;
    LV2_URID stateKey = 0, presetKey = 0, presetCategoryKey = 0, presetNameKey = 0, chunkType = 0, stringType = 0;

    std::array<juce::RangedAudioParameter*, ParameterIndex::count> parameters {};

    std::array<float*, 4> audio {};                                  // by port index 0..3
    std::array<const float*, ParameterIndex::count> controls {};     // by parameter index
    std::array<float, ParameterIndex::count> lastControlValues {};   // as last handed to the parameters
    bool startPending = true;
    juce::MidiBuffer noMidi;

    JUCE_DECLARE_NON_COPYABLE (Lv2Plugin)
};
