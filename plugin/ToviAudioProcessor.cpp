/*
 * The plug-in processor: float parameters built from parameterTable, a processing chain fed from
 * them on each block, and one binary record format shared by host state and presets. The
 * constructor makes every parameter first, then applies the General/Default preset. processBlock
 * turns the parameters into ControlValues targets for the chain and publishes correlation and peak
 * levels through atomics. readParameterSet and writeParameterSet use the same layout; the host
 * form adds the selected preset's hashes. Preset selections made off the message thread are handed
 * to the library and finished asynchronously.
 */
#include "plugin/ToviAudioProcessor.h"

#include "editor/ToviAudioProcessorEditor.h"
#include "platform/WallClock.h"
#include "presets/PresetFormat.h"

#include <cmath>

namespace
{
    // The default is stored normalised over [minimum, maximum]: with minimum -1, maximum 1 and
    // default 0 it becomes 0.5. The ID joins the row's index and name, so a row named Size at
    // index 2 gets "2Size", at version 1. An interval of 0 keeps the range continuous, and a skew
    // of 1 keeps it linear.
    std::unique_ptr<juce::AudioParameterFloat> makeParameter (const ParameterDefinition& row)
    {
        const auto name = juce::String (row.name);
        const auto normalisedDefault = (row.defaultValue - row.minimum) / (row.maximum - row.minimum);

        return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { juce::String (row.index) + name, 1 },
                                                            name,
                                                            juce::NormalisableRange<float> (row.minimum, row.maximum, 0.0f, 1.0f),
                                                            normalisedDefault);
    }
}

ToviAudioProcessor::ToviAudioProcessor()
    : EditedProcessor (BusesProperties()
                           .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                           .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    // The catalogue the other instances already read, unless the folders changed since.
    presetLibrary.refresh (PresetLibrary::Check::recentLook);

    // parameters[] keeps a non-owning pointer by row index, while addParameter takes ownership.
    // The records walk parameters[] in index order, so the stored order follows the indices, not
    // the table's row order.
    for (const auto& row : parameterTable)
    {
        auto parameter = makeParameter (row);
        parameters[(size_t) row.index] = parameter.get();
        addParameter (parameter.release());
    }

    // This must run after every parameter exists, because applying the preset writes through the
    // parameter pointers.
    applyInitialPreset();

    // Seeds the last-process time, so it holds the construction time until the first block runs.
    lastProcessTimeMs.store (wallClockMilliseconds(), std::memory_order_relaxed);
}

void ToviAudioProcessor::applyInitialPreset()
{
    // Whatever goes wrong here, the processor starts on its defaults.
    if (! presetLibrary.selectByName ("General", "Default"))
        return;

    const auto file = presetLibrary.readPresetFile (presetLibrary.current.categoryIndex, presetLibrary.current.presetIndex);

    // A preset is applied only when its file exists and decodes. It is read in preset mode, so the
    // record's pan-lock byte and any trailing hashes are ignored.
    if (const auto payload = file.has_value() ? decodePreset (*file, presetLibrary.legacyPresetLength) : std::nullopt)
    {
        readParameterSet (payload->getData(), (int) payload->getSize(), RecordMode::preset);
        return;
    }

    // Listed, but its file has gone or was damaged since: the parameters are not that preset's.
    presetLibrary.setCurrentUnlisted (presetLibrary.current.name);
}

ToviAudioProcessor::~ToviAudioProcessor() = default;

const juce::String ToviAudioProcessor::getName() const { return "Tovi"; }

ControlValues ToviAudioProcessor::currentControls() const noexcept
{
    return { parameters[ParameterIndex::pan]->get(),
             parameters[ParameterIndex::rolloff]->get(),
             parameters[ParameterIndex::size]->get(),
             parameters[ParameterIndex::crossover]->get() };
}

void ToviAudioProcessor::prepareToPlay (double sampleRate, int)
{
    // A pending snap is dropped because prepare is handed the current controls directly.
    // Correlation reads 0 until a stereo block sets it.
    snapControlsRequested.store (false, std::memory_order_relaxed);
    chain.prepare (sampleRate, currentControls());
    correlation.store (0.0f, std::memory_order_relaxed);
}

void ToviAudioProcessor::releaseResources() {}

void ToviAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;

    lastProcessTimeMs.store (wallClockMilliseconds(), std::memory_order_relaxed);

    const auto controls = currentControls();

    // After readParameterSet requests it, the chain jumps straight to these controls once;
    // otherwise setTargets alone moves it toward them.
    if (snapControlsRequested.exchange (false, std::memory_order_acquire))
        chain.snapControls (controls);

    chain.setTargets (controls);

    const int numInputChannels = getTotalNumInputChannels();
    const int numSamples = buffer.getNumSamples();

    // Output channels with no matching input are zeroed. For example, a mono input with a stereo
    // output clears channel 1 before it is used.
    for (int channel = numInputChannels; channel < getTotalNumOutputChannels(); ++channel)
        buffer.clear (channel, 0, numSamples);

    if (buffer.getNumChannels() >= 2 && numSamples > 0)
    {
        float* left = buffer.getWritePointer (0);
        float* right = buffer.getWritePointer (1);
        // With a single input channel, the mono signal in channel 0 feeds both sides of the chain.
        // The chain writes its stereo result back into the same buffer, in place.
        const float* inRight = numInputChannels == 2 ? right : left;

        chain.process (left, inRight, left, right, numSamples, monoListen);
        // Correlation changes only when a block of at least two channels and one sample is
        // processed; otherwise the last value stays.
        correlation.store (chain.correlation, std::memory_order_relaxed);
    }

    updatePeakLevels (buffer);
}

// Peaks only rise here: a block's largest magnitude replaces the stored value when it is greater,
// and nothing in this function lowers them. Only the first two channels are measured.
void ToviAudioProcessor::updatePeakLevels (const juce::AudioBuffer<float>& buffer) noexcept
{
    const int channels = std::min (buffer.getNumChannels(), 2);
    std::atomic<float>* peaks[] = { &peakLeft, &peakRight };

    for (int channel = 0; channel < channels; ++channel)
    {
        const float magnitude = buffer.getMagnitude (channel, 0, buffer.getNumSamples());

        if (magnitude > peaks[channel]->load (std::memory_order_relaxed))
            peaks[channel]->store (magnitude, std::memory_order_relaxed);
    }
}

double ToviAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool ToviAudioProcessor::acceptsMidi() const { return false; }
bool ToviAudioProcessor::producesMidi() const { return false; }
bool ToviAudioProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorEditor* ToviAudioProcessor::createEditor() { return new ToviAudioProcessorEditor (*this); }
bool ToviAudioProcessor::hasEditor() const { return true; }

// There is one fixed program, so setCurrentProgram and changeProgramName do nothing.
int ToviAudioProcessor::getNumPrograms() { return 1; }
int ToviAudioProcessor::getCurrentProgram() { return 0; }
void ToviAudioProcessor::setCurrentProgram (int) {}

// Hosts show the one program in a program list, and a VST3 program must have a name.
const juce::String ToviAudioProcessor::getProgramName (int) { return "Default"; }

void ToviAudioProcessor::changeProgramName (int, const juce::String&) {}

void ToviAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    writeParameterSet (destData, RecordMode::host);
}

void ToviAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    readParameterSet (data, sizeInBytes, RecordMode::host);
}

// Layout in MemoryOutputStream's little-endian order: one float per parameter in index order,
// eight int32 reserved words (32 bytes), one pan-lock byte, then two int32 hashes in host mode
// with a valid reference. With four parameters that is 16 + 32 + 1 = 49 bytes, or 57 with hashes.
// The data is appended to whatever `destination` already holds.
void ToviAudioProcessor::writeParameterSet (juce::MemoryBlock& destination, RecordMode mode)
{
    juce::MemoryOutputStream out (destination, true);

    for (auto* parameter : parameters)
        out.writeFloat (parameter->get());

    // Eight reserved words, written as 8388608 and skipped when read.
    for (int i = 0; i < 8; ++i)
        out.writeInt (8388608);

    out.writeByte (panLock.load() ? 1 : 0);

    if (mode == RecordMode::host)
    {
        if (const auto reference = presetLibrary.currentReference(); reference.valid)
        {
            out.writeInt (reference.categoryHash);
            out.writeInt (reference.presetHash);
        }
    }

    out.flush();
}

void ToviAudioProcessor::writePresetRecord (juce::MemoryBlock& destination)
{
    writeParameterSet (destination, RecordMode::preset);
}

void ToviAudioProcessor::readPresetRecord (const void* data, int numBytes)
{
    readParameterSet (data, numBytes, RecordMode::preset);
}

// The layout is positional: a record written with a different parameter count would shift the
// reserved words and the pan-lock byte. Parameters past the end of a short record take their table
// defaults.
void ToviAudioProcessor::readParameterSet (const void* data, int numBytes, RecordMode mode)
{
    juce::MemoryInputStream in (data, (size_t) juce::jmax (0, numBytes), false);

    for (size_t i = 0; i < parameters.size(); ++i)
    {
        auto* parameter = parameters[i];
        const float defaultValue = parameterTable[i].defaultValue;
        float value = defaultValue;

        // Fewer than four remaining bytes are consumed and read as 0. A NaN would poison the
        // filters for good, so it counts as missing; infinities clamp like any out-of-range value.
        if (! in.isExhausted())
        {
            const float stored = in.readFloat();
            value = std::isnan (stored) ? defaultValue : stored;
        }

        // In preset mode with pan lock on, pan keeps its current value. The stored float is still
        // read, so the later fields stay aligned.
        const bool keepPan = mode == RecordMode::preset && panLock.load() && (int) i == ParameterIndex::pan;
        if (! keepPan)
            parameter->setValueNotifyingHost (value);
    }

    // When the stream is exhausted the pan-lock byte reads as 0, so a short host record turns the
    // lock off.
    in.skipNextBytes (32);
    const bool panLockByte = in.readByte() != 0;

    // Only host state sets pan lock and the preset reference; reading a preset leaves the lock as
    // it was.
    if (mode == RecordMode::host)
    {
        panLock.store (panLockByte);

        // A record without hashes leaves the library's selection unchanged.
        if (! in.isExhausted())
        {
            const int32_t categoryHash = in.readInt();
            const int32_t presetHash = in.readInt();

            // Another thread answers for the preset at once, and the library follows on its own.
            if (isPresetLibraryOwnerThread())
            {
                presetLibrary.selectByHashes (categoryHash, presetHash);
            }
            else
            {
                // The selection is queued in the library before the async update is triggered.
                presetLibrary.selectLater (categoryHash, presetHash);
                requestedPresetSelection.triggerAsyncUpdate();
            }
        }
    }

    // The new values take effect at the next block start, without a glide.
    snapControlsRequested.store (true, std::memory_order_release);
    // Sent after every read, whether host or preset, so listeners see the new values.
    sendChangeMessage();
}

void ToviAudioProcessor::selectPresetByName (const juce::String& categoryName, const juce::String& presetName)
{
    if (isPresetLibraryOwnerThread())
    {
        presetLibrary.selectByName (categoryName, presetName);
        // Only this direct path notifies here; the deferred path leaves that to the handling of
        // requestedPresetSelection.
        sendChangeMessage();
        return;
    }

    presetLibrary.selectByNameLater (categoryName, presetName);
    requestedPresetSelection.triggerAsyncUpdate();
}

bool ToviAudioProcessor::isPresetLibraryOwnerThread()
{
    const auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    // With no MessageManager, the calling thread counts as the owner and the library is used
    // directly.
    return messageManager == nullptr || messageManager->isThisTheMessageThread();
}

// The input bus is not checked; processBlock uses channel 0 for both sides unless there are
// exactly two inputs.
bool ToviAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // Any input works: a mono input is panned as a mono source.
    return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

// The entry point JUCE's plug-in wrappers call to create each instance.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new ToviAudioProcessor();
}
