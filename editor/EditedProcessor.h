#pragma once

#include "platform/HBGlobalSettings.h"
#include "presets/PresetLibrary.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>

// The processor as its editor sees it, so that the editor needs nothing of the plug-in layer
// above it: JUCE's processor, whose parameters the knobs are bound to and whose change message
// (sent after every state or preset load) the editor listens to, with the analysis values the
// editor polls, the switches it sets, the settings and preset library it borrows, and the record
// of the four values a preset file carries, which the preset browser reads and writes. The
// plug-in's processor (plugin/ToviAudioProcessor) is the one there is; the editor holds a plain
// pointer to it.
//
// Threads: the analysis values are written by the audio thread and read by the editor's timer;
// the switches are set from the message thread and read by the audio thread and the state
// calls. All of them are lock-free atomics.
class EditedProcessor : public juce::AudioProcessor,
                        public juce::ChangeBroadcaster
{
public:
    explicit EditedProcessor (const BusesProperties& buses) : AudioProcessor (buses), presetLibrary (globalSettings) {}

    // The four values as the payload of a preset file (the record in preset mode).
    virtual void writePresetRecord (juce::MemoryBlock& destination) = 0;

    // Applies such a record: while pan lock is on, Pan keeps its value; the pan-lock switch and
    // the current preset stay. Listeners get a change message.
    virtual void readPresetRecord (const void* data, int numBytes) = 0;

    HBGlobalSettings globalSettings;

    // Analysis feed, written by the audio thread and read by the editor's timer.
    std::atomic<float> correlation { 0.0f };          // smoothed output correlation, -1 to +1
    std::atomic<float> peakLeft { 0.0f };             // largest |sample| of channel 0 since the last take
    std::atomic<float> peakRight { 0.0f };            // same for channel 1
    std::atomic<int64_t> lastProcessTimeMs { 0 };     // wall-clock time of the last block start

    std::atomic<bool> panLock { true };      // loading a preset keeps the current Pan
    std::atomic<bool> monoListen { false };  // both outputs carry the mono sum

    // Factory and user presets, and which one is current. Its owner is the message thread (see
    // PresetLibrary); a host's state calls on other threads read and ask through its thread-safe
    // methods. The audio thread never touches it.
    PresetLibrary presetLibrary;
};
