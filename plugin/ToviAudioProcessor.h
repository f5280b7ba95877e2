#pragma once

#include "editor/EditedProcessor.h"
#include "engine/PanningChain.h"
#include "engine/Parameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

// The object the host talks to: owns the four parameters, the signal chain, the analysis values
// the editor reads, the pan-lock and mono-listen flags, the product's settings and the preset
// library (the last four as the editor sees them: EditedProcessor), and makes the editor.
//
// Threads: processBlock and prepareToPlay run on the audio thread and never allocate, lock or
// touch files. Everything the editor shares with the audio thread is a lock-free atomic.
class ToviAudioProcessor : public EditedProcessor
{
public:
    ToviAudioProcessor();
    ~ToviAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;

    using AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int) override;
    const juce::String getProgramName (int) override;
    void changeProgramName (int, const juce::String&) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // The parameter-set record: the four plain values, eight reserved words and the pan-lock byte
    // (49 bytes); in host mode with a current preset also the hashes of its category and name
    // (57 bytes). Host mode is the host's saved state; preset mode is the payload of preset files.
    enum class RecordMode { host, preset };
    static constexpr int recordSize = 49;
    static constexpr int recordSizeWithPreset = 57;

    // Appends the record to `destination`.
    void writeParameterSet (juce::MemoryBlock& destination, RecordMode mode);

    // Applies a record. Short records fill the missing values with defaults; nothing is refused.
    // Preset mode leaves the pan-lock switch and the current preset alone and, while pan lock is
    // on, keeps Pan. The change takes effect at the next block without a glide, and listeners get
    // a change message.
    void readParameterSet (const void* data, int numBytes, RecordMode mode);

    // EditedProcessor: the record in preset mode.
    void writePresetRecord (juce::MemoryBlock& destination) override;
    void readPresetRecord (const void* data, int numBytes) override;

    // Makes the library's preset of this category and name current, as after loading it in the
    // browser; a preset the library does not list shows as not listed, under its own name. On a
    // thread that is not the library's owner the selection is made on the message thread, after
    // whatever was asked for before it.
    void selectPresetByName (const juce::String& categoryName, const juce::String& presetName);

    // The parameters' current plain values.
    ControlValues currentControls() const noexcept;

    // Signal-chain state.
    PanningChain chain;

    // Raises each peak to the magnitude of its channel in `buffer` (channel 0 left, 1 right).
    void updatePeakLevels (const juce::AudioBuffer<float>& buffer) noexcept;

private:
    void applyInitialPreset();

    // Whether this thread may change the preset library: the message thread, or any thread while
    // there is none.
    static bool isPresetLibraryOwnerThread();

    // Carries a preset selection asked for on another thread (a state restore, a host's preset)
    // over to the message thread, and tells the listeners once it is made.
    struct RequestedPresetSelection : public juce::AsyncUpdater
    {
        explicit RequestedPresetSelection (ToviAudioProcessor& p) : processor (p) {}
        ~RequestedPresetSelection() override { cancelPendingUpdate(); }

        void handleAsyncUpdate() override
        {
            processor.presetLibrary.applyRequestedSelection();
            processor.sendChangeMessage();
        }

        ToviAudioProcessor& processor;
    };

    RequestedPresetSelection requestedPresetSelection { *this };

    std::array<juce::AudioParameterFloat*, ParameterIndex::count> parameters {};

    // Set by state and preset reads on any thread; the next block start jumps the control
    // smoothers to the parameters, so the read takes effect at once instead of gliding.
    std::atomic<bool> snapControlsRequested { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToviAudioProcessor)
};
