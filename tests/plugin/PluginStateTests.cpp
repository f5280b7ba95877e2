// The parameter-set record in host and preset mode, the initial preset, and what reading a
// record does to the running chain.

#include "presets/PresetFormat.h"
#include "tests/support/ProcessorHarness.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

namespace juce { bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages); }

namespace
{
    using Bytes = std::vector<uint8_t>;
    using Mode = ToviAudioProcessor::RecordMode;

    // Copies the record that writeParameterSet puts into a fresh MemoryBlock into a byte vector,
    // so tests can compare whole records and slices of them with ==.
    Bytes write (ToviAudioProcessor& processor, Mode mode)
    {
        juce::MemoryBlock block;
        processor.writeParameterSet (block, mode);
        const auto* data = static_cast<const uint8_t*> (block.getData());
        return Bytes (data, data + block.getSize());
    }

    // The size goes in as int, as readParameterSet takes it; an empty vector passes its data()
    // pointer with a length of 0.
    void read (ToviAudioProcessor& processor, const Bytes& bytes, Mode mode)
    {
        processor.readParameterSet (bytes.data(), (int) bytes.size(), mode);
    }

    // Appends the float's raw object bytes unchanged, so NaN and the infinities reach the record
    // exactly as stored.
    void appendFloat (Bytes& bytes, float value)
    {
        uint8_t raw[4];
        std::memcpy (raw, &value, 4);   // little-endian machine
        bytes.insert (bytes.end(), raw, raw + 4);
    }

    // Appends the value low byte first on any machine; the cast to uint32_t keeps the shift well
    // defined for negative values such as hash codes.
    void appendInt (Bytes& bytes, int32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back ((uint8_t) ((uint32_t) value >> (8 * i)));
    }

    // Builds a full 49-byte host record with four floats at offsets 0 to 15, eight 32-bit integers
    // at 16 to 47 and the pan-lock byte at 48, the layout DefaultHostRecordIsByteExact checks.
    Bytes record (float pan, float rolloff, float size, float crossover, bool panLock)
    {
        Bytes bytes;
        for (float v : { pan, rolloff, size, crossover })
            appendFloat (bytes, v);
        // The eight integers hold the same value as a freshly written record, so records built
        // here differ from a written one only in the four values and the pan-lock byte.
        for (int i = 0; i < 8; ++i)
            appendInt (bytes, 8388608);
        bytes.push_back (panLock ? 1 : 0);
        return bytes;
    }

    // Cuts the copy to length; a larger length would zero-pad it, but the tests here only shorten.
    Bytes prefix (Bytes bytes, size_t length)
    {
        bytes.resize (length);
        return bytes;
    }

    // Appends the category hash and then the preset hash, four bytes each. This eight-byte tail
    // follows the values when a preset is current, so 49 + 8 gives the 57-byte records checked
    // below.
    Bytes withReference (Bytes bytes, const juce::String& category, const juce::String& preset)
    {
        appendInt (bytes, category.hashCode());
        appendInt (bytes, preset.hashCode());
        return bytes;
    }

    // Reads the normalised value through the host-facing list. Indices 0 to 3 follow the record's
    // value order, so pan is index 0.
    float value (ToviAudioProcessor& processor, int index)
    {
        return processor.getParameters()[index]->getValue();
    }

    // The machine-wide product folder that the test runner's XDG_DATA_DIRS points at, emptied
    // again when the test ends.
    struct InstalledFactoryPresets
    {
        // Starts from an empty folder so that only presets added by the test are installed when a
        // processor scans.
        InstalledFactoryPresets()
            : maker (juce::File (std::getenv ("XDG_DATA_DIRS")).getChildFile ("Hollbrink"))
        {
            maker.deleteRecursively();
        }

        ~InstalledFactoryPresets() { maker.deleteRecursively(); }

        // On disk, category and file names keep their numeric prefixes. The library shows them
        // without the prefix, so "01_General" and "01_Default" are listed as General and Default.
        juce::File presetFile (const juce::String& category, const juce::String& file) const
        {
            return maker.getChildFile ("Tovi/Factory Presets").getChildFile (category).getChildFile (file + ".tovipreset");
        }

        // Wraps the payload in the preset header with encodePreset before writing it. The scan
        // then accepts the file under the header branch rather than the headerless length rule.
        void add (const juce::String& category, const juce::String& file, const Bytes& payloadBytes) const
        {
            juce::MemoryBlock block (payloadBytes.data(), payloadBytes.size());
            encodePreset (block);
            const auto target = presetFile (category, file);
            target.getParentDirectory().createDirectory();
            // As the function returns void, a failing ASSERT here only leaves this helper, and the
            // calling test goes on.
            ASSERT_TRUE (target.replaceWithData (block.getData(), block.getSize()));
        }

        juce::File maker;
    };
}

// With no presets installed, the default record is the 49 value bytes alone: 4 values × 4 + 8
// integers × 4 + 1 pan-lock byte.
TEST (PluginState, DefaultHostRecordIsByteExact)
{
    ToviAudioProcessor processor;
    const auto bytes = write (processor, Mode::host);

    ASSERT_EQ (bytes.size(), 49u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (Bytes (bytes.begin() + 4 * i, bytes.begin() + 4 * i + 4), (Bytes { 0x00, 0x00, 0x00, 0x3f })) << i;
    // The i-th integer spans offsets 16 + 4i to 20 + 4i, after the four values.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (Bytes (bytes.begin() + 16 + 4 * i, bytes.begin() + 20 + 4 * i), (Bytes { 0x00, 0x00, 0x80, 0x00 })) << i;
    // Pan lock starts on and is written as 1.
    EXPECT_EQ (bytes[48], 1);
    EXPECT_FALSE (processor.presetLibrary.current.valid);   // no preset folders in the test's data folders
}

// writeParameterSet appends rather than replaces, so the two bytes already in the block stay in
// front: 2 + 49 = 51.
TEST (PluginState, RecordsAppendToTheDestination)
{
    ToviAudioProcessor processor;
    juce::MemoryBlock block ("ab", 2);
    processor.writeParameterSet (block, Mode::preset);
    ASSERT_EQ (block.getSize(), 51u);
    EXPECT_EQ (block[0], 'a');
    // Offset 5 is the last byte of the first value, which starts at offset 2 behind "ab".
    EXPECT_EQ ((uint8_t) block[5], 0x3f);
}

TEST (PluginState, ShortHostRecordsFillDefaultsAndClearPanLock)
{
    // Every parameter starts at 0.9, so a value the record does not carry shows up as the default
    // 0.5 rather than the old 0.9.
    struct Case { const char* name; Bytes bytes; float expected[4]; };
    // Each value needs all four of its bytes. In the 10-byte case the third value, cut off after
    // two bytes, reads as 0, while the wholly missing fourth takes the default 0.5.
    const Case cases[] = {
        { "empty", {}, { 0.5f, 0.5f, 0.5f, 0.5f } },
        { "16 bytes", prefix (record (0.1f, 0.2f, 0.3f, 0.4f, true), 16), { 0.1f, 0.2f, 0.3f, 0.4f } },
        { "two values and half of a third", prefix (record (0.1f, 0.2f, 0.3f, 0.4f, true), 10), { 0.1f, 0.2f, 0.0f, 0.5f } },
        { "no pan-lock byte", prefix (record (0.1f, 0.2f, 0.3f, 0.4f, true), 48), { 0.1f, 0.2f, 0.3f, 0.4f } },
    };

    for (const auto& c : cases)
    {
        ToviAudioProcessor processor;
        for (int i = 0; i < 4; ++i)
            processor.getParameters()[i]->setValueNotifyingHost (0.9f);

        read (processor, c.bytes, Mode::host);

        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ (value (processor, i), c.expected[i]) << c.name << ", parameter " << i;
        // Every case is shorter than 49 bytes and so lacks the pan-lock byte, and each one leaves
        // pan lock off even though the processor starts with it on.
        EXPECT_FALSE (processor.panLock.load()) << c.name;
    }
}

TEST (PluginState, OutOfRangeAndNonNumbersAreTamed)
{
    // Stored values are clamped into 0..1, infinities go to the nearer end and NaN becomes the
    // default 0.5. EXPECT_EQ, not FLOAT_EQ, requires the results to be exact.
    struct Case { float stored, expected; };
    const Case cases[] = { { 1.5f, 1.0f }, { -0.5f, 0.0f }, { INFINITY, 1.0f }, { -INFINITY, 0.0f },
                           { NAN, 0.5f }, { 0.25f, 0.25f } };

    for (const auto& c : cases)
    {
        ToviAudioProcessor processor;
        // All four slots get the same stored value, so each case checks every parameter.
        read (processor, record (c.stored, c.stored, c.stored, c.stored, true), Mode::host);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (value (processor, i), c.expected) << c.stored;
    }
}

TEST (PluginState, PresetModeKeepsPanUnderPanLockAndNeverNamesAPreset)
{
    ToviAudioProcessor processor;
    // Pan is parameter 0; moving it to 0.7 first shows whether the preset-mode read overrides it.
    processor.getParameters()[0]->setValueNotifyingHost (0.7f);

    // In preset mode the processor's own pan lock decides, not the record. The lock is on from
    // construction, so pan keeps 0.7 while the other three take the record's values.
    read (processor, record (0.2f, 0.1f, 0.3f, 0.9f, false), Mode::preset);
    EXPECT_FLOAT_EQ (value (processor, 0), 0.7f);
    EXPECT_FLOAT_EQ (value (processor, 1), 0.1f);
    EXPECT_FLOAT_EQ (value (processor, 2), 0.3f);
    EXPECT_FLOAT_EQ (value (processor, 3), 0.9f);
    EXPECT_TRUE (processor.panLock.load());   // the record's pan-lock byte is ignored

    // With the lock off, pan follows the record, and the lock stays off although the record's byte
    // says on.
    processor.panLock = false;
    read (processor, record (0.2f, 0.1f, 0.3f, 0.9f, true), Mode::preset);
    EXPECT_FLOAT_EQ (value (processor, 0), 0.2f);
    EXPECT_FALSE (processor.panLock.load());

    // A preset-mode record never carries the reference tail, even while a preset is current.
    EXPECT_EQ (write (processor, Mode::preset).size(), 49u);
}

TEST (PluginState, HostRecordsRestoreAndNameTheCurrentPreset)
{
    // Declared before the processor, so the presets exist when the processor scans at construction
    // and are removed only after it is destroyed.
    const InstalledFactoryPresets installed;
    installed.add ("01_General", "01_Default", record (0.5f, 0.5f, 0.5f, 0.5f, true));
    installed.add ("03_Wide Room", "01_Room", record (0.75f, 0.6f, 0.8f, 0.45f, true));

    ToviAudioProcessor processor;
    // The scan lists 01_General/01_Default as category General, preset Default, and it becomes the
    // initial current preset.
    ASSERT_TRUE (processor.presetLibrary.current.valid);
    EXPECT_EQ (processor.presetLibrary.current.name, "Default");

    // A current preset adds the hashes of its category and name.
    const auto saved = write (processor, Mode::host);
    // 49 value bytes plus the 8-byte reference to General/Default.
    ASSERT_EQ (saved.size(), 57u);
    EXPECT_EQ (Bytes (saved.begin() + 49, saved.end()), Bytes (withReference ({}, "General", "Default")));
    EXPECT_EQ (write (processor, Mode::preset).size(), 49u);

    // A reference that resolves makes that preset current; the values come from the record.
    read (processor, withReference (record (0.1f, 0.2f, 0.3f, 0.4f, false), "Wide Room", "Room"), Mode::host);
    EXPECT_TRUE (processor.presetLibrary.current.valid);
    EXPECT_EQ (processor.presetLibrary.current.name, "Room");
    EXPECT_FLOAT_EQ (value (processor, 0), 0.1f);
    EXPECT_FALSE (processor.panLock.load());
    // The written record reproduces the one read, including the reference and the cleared pan-lock
    // byte, so a host save after a restore round-trips byte for byte.
    EXPECT_EQ (write (processor, Mode::host), withReference (record (0.1f, 0.2f, 0.3f, 0.4f, false), "Wide Room", "Room"));

    // A record without a reference leaves the current preset as it is.
    read (processor, record (0.5f, 0.5f, 0.5f, 0.5f, true), Mode::host);
    EXPECT_EQ (processor.presetLibrary.current.name, "Room");

    // One that no longer resolves leaves no current preset, but its values still apply.
    read (processor, withReference (record (0.6f, 0.6f, 0.6f, 0.6f, true), "Wide Room", "Gone"), Mode::host);
    EXPECT_FALSE (processor.presetLibrary.current.valid);
    EXPECT_FLOAT_EQ (value (processor, 3), 0.6f);
    // With no current preset the host record drops back to the 49 value bytes.
    EXPECT_EQ (write (processor, Mode::host).size(), 49u);

    // A truncated reference reads the missing hash as 0, which names nothing.
    auto truncated = withReference (record (0.5f, 0.5f, 0.5f, 0.5f, true), "Wide Room", "Room");
    // 55 bytes keep the whole category hash at offsets 49 to 52 but only two of the preset hash's
    // four bytes.
    truncated = prefix (truncated, 55);
    read (processor, truncated, Mode::host);
    EXPECT_FALSE (processor.presetLibrary.current.valid);
}

TEST (PluginState, ACurrentPresetWhoseCategoryTheLibraryLacksIsNamedWithTheEmptyCategory)
{
    const InstalledFactoryPresets installed;
    installed.add ("01_General", "01_Default", record (0.5f, 0.5f, 0.5f, 0.5f, true));
    const auto values = record (0.2f, 0.3f, 0.4f, 0.6f, true);

    // A current preset whose category index lies beyond the library's categories: the record
    // names the empty category (hash 0) and the preset's own name.
    ToviAudioProcessor saving;
    // A plain record leaves the initial Default preset current; it is copied and altered below.
    read (saving, values, Mode::host);
    auto lost = saving.presetLibrary.current;
    ASSERT_TRUE (lost.valid);
    // An index two past the last category names no category, so the write falls back to the empty
    // category name.
    lost.categoryIndex = saving.presetLibrary.categories.size() + 2;
    lost.name = "Lost";
    // setCurrent installs the altered preset directly, without any scan finding it.
    saving.presetLibrary.setCurrent (lost);

    const auto state = write (saving, Mode::host);
    ASSERT_EQ (state.size(), 57u);
    EXPECT_EQ (state, withReference (values, "", "Lost"));

    // Restored where no category has the empty name: the values apply and no preset is current,
    // rather than the instance's initial one.
    ToviAudioProcessor elsewhere;
    // The initial Default preset is current before the read, so the test shows that the unresolved
    // reference clears it.
    ASSERT_TRUE (elsewhere.presetLibrary.current.valid);
    read (elsewhere, state, Mode::host);
    EXPECT_FALSE (elsewhere.presetLibrary.current.valid);
    EXPECT_FLOAT_EQ (value (elsewhere, 3), 0.6f);
    // With no current preset the written record is just the values read, with no tail.
    EXPECT_EQ (write (elsewhere, Mode::host), values);

    // Restored where a category with the empty name (the folder "02_") lists it: that preset is
    // current, and the record comes back as it was saved.
    installed.add ("02_", "01_Lost", record (0.9f, 0.9f, 0.9f, 0.9f, true));
    // Constructed after the new file exists, so its scan lists 02_/01_Lost.
    ToviAudioProcessor restoring;
    read (restoring, state, Mode::host);
    EXPECT_TRUE (restoring.presetLibrary.current.valid);
    EXPECT_EQ (restoring.presetLibrary.current.name, "Lost");
    // The value comes from the record (0.3), not from the Lost preset file (0.9).
    EXPECT_FLOAT_EQ (value (restoring, 1), 0.3f);
    EXPECT_EQ (write (restoring, Mode::host), state);
}

TEST (PluginState, ARestoreFindsAPresetThatAnotherInstanceSavedAfterItWasMade)
{
    const InstalledFactoryPresets installed;
    installed.add ("01_General", "01_Default", record (0.5f, 0.5f, 0.5f, 0.5f, true));

    // This processor scans before Evening exists, so the reference below resolves only if the read
    // looks beyond what was listed at construction.
    ToviAudioProcessor restoring;   // made before the preset exists
    ToviAudioProcessor saving;
    auto& library = saving.presetLibrary;
    const auto payload = write (saving, Mode::preset);
    // The last category index is the save target; the state below calls that category "User
    // Presets", so the test relies on the user category coming last.
    ASSERT_TRUE (library.savePreset (juce::MemoryBlock (payload.data(), payload.size()), "Evening", library.categories.size() - 1));
    // The user preset is not inside InstalledFactoryPresets, so its file is taken here and deleted
    // at the end of the test.
    const auto savedFile = library.savedPresetFile ("Evening");

    const auto state = withReference (record (0.2f, 0.3f, 0.4f, 0.5f, true), "User Presets", "Evening");
    read (restoring, state, Mode::host);
    EXPECT_TRUE (restoring.presetLibrary.current.valid);
    EXPECT_EQ (restoring.presetLibrary.current.name, "Evening");
    EXPECT_EQ (write (restoring, Mode::host), state);

    savedFile.deleteFile();
}

TEST (PluginState, ARestoreOnAnotherThreadNamesItsPresetAtOnceAndTheLibraryFollowsOnTheMessageThread)
{
    const InstalledFactoryPresets installed;
    installed.add ("01_General", "01_Default", record (0.5f, 0.5f, 0.5f, 0.5f, true));
    installed.add ("03_Wide Room", "01_Room", record (0.75f, 0.6f, 0.8f, 0.45f, true));

    ToviAudioProcessor processor;
    ASSERT_EQ (processor.presetLibrary.current.name, "Default");

    // A host's thread restores and saves at once; the saved state names the restored preset, or
    // none when the reference names nothing.
    const auto known = withReference (record (0.2f, 0.3f, 0.4f, 0.5f, true), "Wide Room", "Room");
    const auto unknown = withReference (record (0.2f, 0.3f, 0.4f, 0.5f, true), "Wide Room", "Gone");
    Bytes savedAfterKnown, savedAfterUnknown;

    // A separate thread stands in for a host calling outside the message thread.
    std::thread host ([&]
    {
        read (processor, known, Mode::host);
        // Written right after the read, it already names Room while the library has not yet
        // changed (checked below), so the write uses what the read resolved.
        savedAfterKnown = write (processor, Mode::host);
        read (processor, unknown, Mode::host);
        savedAfterUnknown = write (processor, Mode::host);
        // The last read names Room again, so once the messages run the library ends on Room.
        read (processor, known, Mode::host);
    });
    host.join();

    EXPECT_EQ (savedAfterKnown, known);
    // Gone resolves to nothing, so the tail is dropped and the record is the plain 49 bytes.
    EXPECT_EQ (savedAfterUnknown, record (0.2f, 0.3f, 0.4f, 0.5f, true));

    // The library itself belongs to the message thread: it changes when that thread runs.
    EXPECT_EQ (processor.presetLibrary.current.name, "Default");
    // Drains every pending message on this thread, which acts as the message thread here and
    // applies the restored preset to the library.
    while (juce::dispatchNextMessageOnSystemQueue (true)) {}
    EXPECT_TRUE (processor.presetLibrary.current.valid);
    EXPECT_EQ (processor.presetLibrary.current.name, "Room");
    EXPECT_EQ (write (processor, Mode::host), known);
}

TEST (PluginState, StartsOnTheDefaultPresetOfGeneral)
{
    const InstalledFactoryPresets installed;
    // The Default file stores pan 0.9 and lock off; startup applies it in preset mode with the
    // processor's lock on.
    installed.add ("01_General", "01_Default", record (0.9f, 0.3f, 0.7f, 0.2f, false));

    ToviAudioProcessor processor;
    EXPECT_TRUE (processor.presetLibrary.current.valid);
    EXPECT_FLOAT_EQ (value (processor, 0), 0.5f);   // pan lock is on at start: Pan keeps its default
    EXPECT_FLOAT_EQ (value (processor, 1), 0.3f);
    EXPECT_FLOAT_EQ (value (processor, 2), 0.7f);
    EXPECT_FLOAT_EQ (value (processor, 3), 0.2f);
    // The file's pan-lock byte, false, does not clear the lock.
    EXPECT_TRUE (processor.panLock.load());
}

TEST (PluginState, ARefusedInitialPresetChangesNothing)
{
    const InstalledFactoryPresets installed;
    installed.add ("01_General", "01_Default", record (0.9f, 0.3f, 0.7f, 0.2f, false));

    // The listed file is damaged after the scan: its length field no longer matches.
    juce::MemoryBlock damaged;
    // The valid file plus one extra byte, so the header's length field is one short of the file's
    // size.
    installed.presetFile ("01_General", "01_Default").loadFileAsData (damaged);
    damaged.append ("x", 1);

    ToviAudioProcessor reference;   // lists the preset, then reads it: all values applied
    ASSERT_FLOAT_EQ (value (reference, 1), 0.3f);

    // The new processor sees only the damaged file. Every value stays at 0.5 and the lock stays
    // on, which is the state a processor is constructed in.
    installed.presetFile ("01_General", "01_Default").replaceWithData (damaged.getData(), damaged.getSize());
    ToviAudioProcessor processor;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (value (processor, i), 0.5f) << i;
    EXPECT_FALSE (processor.presetLibrary.current.valid);
    EXPECT_TRUE (processor.panLock.load());
}

TEST (PluginState, ReadingARecordTakesEffectAtTheNextBlockWithoutAGlide)
{
    ProcessorHarness h;
    // Preparing and running 64 samples first lets the smoothers settle before the read.
    h.prepare (48000.0);
    h.run (signals::Signal (64), signals::Signal (64));

    h.processor.panLock = false;
    // The lock is off, so the preset-mode read moves pan as well.
    read (h.processor, record (1.0f, 0.0f, 1.0f, 1.0f, false), Mode::preset);

    // The very first sample after the read uses the new values.
    h.run (signals::Signal (1), signals::Signal (1));
    const auto& chain = h.processor.chain;
    EXPECT_EQ (chain.panSmoother.current, 1.0f);
    // The smoothers hold mapped values, not normalised ones: size 1.0 becomes 2.0 and crossover
    // 1.0 becomes 1050. EXPECT_EQ demands the exact targets, so the read sets the smoothers
    // outright.
    EXPECT_EQ (chain.sizeSmoother.current, 2.0f);
    EXPECT_EQ (chain.rolloffSmoother.current, 0.0f);
    EXPECT_EQ (chain.crossoverSmoother.current, 1050.0f);
    EXPECT_FALSE (chain.panSmoother.isGliding());

    // A host automating the same parameter glides instead.
    h.set (ParameterIndex::pan, 0.0f);
    h.run (signals::Signal (1), signals::Signal (1));
    EXPECT_TRUE (h.processor.chain.panSmoother.isGliding());
}

TEST (PluginState, EveryReadSendsAChangeMessage)
{
    // ChangeBroadcaster merges messages sent before a dispatch into one callback, which is why the
    // loop below dispatches after each read.
    struct Counter : juce::ChangeListener
    {
        int count = 0;
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    } counter;

    ToviAudioProcessor processor;
    processor.addChangeListener (&counter);

    for (auto mode : { Mode::host, Mode::preset })
    {
        // An empty record still sends a change message in either mode.
        read (processor, {}, mode);
        processor.dispatchPendingMessages();
    }

    EXPECT_EQ (counter.count, 2);
    processor.removeChangeListener (&counter);
}

TEST (PluginState, RandomRecordsNeverCrashOrLeaveBadValues)
{
    // A fixed seed makes any failure repeat with the same bytes.
    std::mt19937 rng (1234);
    std::uniform_int_distribution<int> byte (0, 255);
    ToviAudioProcessor processor;

    // Lengths 0 to 80 cover every truncation of a 57-byte host record and longer data beyond it.
    for (int length = 0; length <= 80; ++length)
    {
        for (int round = 0; round < 60; ++round)
        {
            Bytes bytes ((size_t) length);
            for (auto& b : bytes)
                b = (uint8_t) byte (rng);

            // Alternating modes, with the lock on every third round, drive both read paths with
            // the lock in both states.
            const auto mode = round % 2 == 0 ? Mode::host : Mode::preset;
            processor.panLock = round % 3 == 0;
            read (processor, bytes, mode);

            for (int i = 0; i < 4; ++i)
            {
                const float v = value (processor, i);
                ASSERT_TRUE (std::isfinite (v) && v >= 0.0f && v <= 1.0f) << "length " << length << ": " << v;
            }
            // Whatever was read, a host record holds at most 49 value bytes plus the 8-byte
            // reference.
            ASSERT_LE (write (processor, Mode::host).size(), 57u);
        }
    }
}
