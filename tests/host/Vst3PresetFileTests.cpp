// The factory presets as VST3 preset files (the build's, as they are installed for VST3 hosts),
// loaded through JUCE's VST3 hosting as a host loads a preset file (its VST3 client extension's
// setPreset): one file for each factory preset, named after its category and name; each leaves the
// plug-in on that preset's values with that preset current, its state the very bytes the file
// carries.

#include "BuildPaths.h"
#include "tests/host/HostedPlugin.h"
#include "tests/host/PluginIdentity.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <set>

namespace
{
    struct FactoryPreset
    {
        juce::String category, name;              // as the preset library shows them
        std::array<float, 4> values {};           // as the preset file holds them
    };

    // The name a factory folder or file is listed under: its numeric prefix and extension dropped
    // ("03_Wide Room" is "Wide Room", "03_Far Wall.tovipreset" is "Far Wall").
    juce::String listedName (const juce::File& file)
    {
        return file.getFileNameWithoutExtension().fromFirstOccurrenceOf ("_", false, false);
    }

    std::vector<FactoryPreset> factoryPresets()
    {
        std::vector<FactoryPreset> presets;
        for (const auto& category : juce::File (BuildPaths::factoryPresets).findChildFiles (juce::File::findDirectories, false))
            for (const auto& file : category.findChildFiles (juce::File::findFiles, false, "*.tovipreset"))
            {
                juce::MemoryBlock bytes;
                file.loadFileAsData (bytes);
                juce::MemoryInputStream in (bytes, false);
                in.setPosition (16);    // the preset header

                FactoryPreset preset { listedName (category), listedName (file) };
                for (auto& value : preset.values)
                    value = in.readFloat();
                presets.push_back (preset);
            }
        return presets;
    }

    juce::File presetFileOf (const FactoryPreset& preset)
    {
        return juce::File (BuildPaths::vst3Presets).getChildFile (preset.category + " - " + preset.name + ".vstpreset");
    }

    // The component state a VST3 preset file carries: the data of its "Comp" chunk, found through
    // the chunk list whose offset is in the header ("VST3", version, class ID, offset).
    std::optional<juce::MemoryBlock> componentChunk (const juce::MemoryBlock& file)
    {
        juce::MemoryInputStream in (file, false);
        in.setPosition (40);
        const auto listOffset = in.readInt64();
        if (! in.setPosition (listOffset))
            return std::nullopt;

        char id[4] {};
        in.read (id, 4);
        const auto entries = in.readInt();
        if (std::memcmp (id, "List", 4) != 0)
            return std::nullopt;

        for (int i = 0; i < entries; ++i)
        {
            in.read (id, 4);
            const auto offset = in.readInt64();
            const auto size = in.readInt64();
            if (std::memcmp (id, "Comp", 4) == 0 && offset >= 0 && size >= 0 && offset + size <= (juce::int64) file.getSize())
                return juce::MemoryBlock (static_cast<const char*> (file.getData()) + offset, (size_t) size);
        }
        return std::nullopt;
    }

    bool setPreset (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& file)
    {
        struct Loader : juce::ExtensionsVisitor
        {
            explicit Loader (const juce::MemoryBlock& f) : bytes (f) {}
            void visitVST3Client (const VST3Client& client) override { loaded = client.setPreset (bytes); }
            const juce::MemoryBlock& bytes;
            bool loaded = false;
        } loader (file);
        plugin.getExtensions (loader);
        return loader.loaded;
    }

    // The plug-in's state record as it names a preset: the hashes of its category and name.
    juce::MemoryBlock presetReference (const juce::String& category, const juce::String& name)
    {
        juce::MemoryOutputStream out;
        out.writeInt (category.hashCode());
        out.writeInt (name.hashCode());
        return out.getMemoryBlock();
    }
}

TEST (Vst3PresetFiles, OneForEachFactoryPresetNamedByCategoryAndName)
{
    const auto presets = factoryPresets();
    ASSERT_EQ (presets.size(), 20u);

    std::set<juce::String> expected, found;
    for (const auto& preset : presets)
        expected.insert (presetFileOf (preset).getFileName());
    for (const auto& file : juce::File (BuildPaths::vst3Presets).findChildFiles (juce::File::findFiles, false))
        found.insert (file.getFileName());

    EXPECT_EQ (found, expected);
}

TEST (Vst3PresetFiles, EachLoadsAsAHostLoadsAPresetFileWithItsValuesAndItsPresetCurrent)
{
    // The build's factory presets, installed where the plug-in looks for them.
    const auto maker = juce::File (std::getenv ("XDG_DATA_DIRS")).getChildFile ("Hollbrink");
    ASSERT_TRUE (juce::File (BuildPaths::factoryPresets).copyDirectoryTo (maker.getChildFile ("Tovi/Factory Presets")));

    {
        auto plugin = HostedPlugin::load();
        ASSERT_NE (plugin, nullptr);

        // Starting with the pan-lock switch off, from another preset.
        juce::MemoryBlock panLockOff;
        {
            juce::MemoryOutputStream out (panLockOff, false);
            for (float v : { 0.1f, 0.2f, 0.3f, 0.4f })
                out.writeFloat (v);
            for (int i = 0; i < 8; ++i)
                out.writeInt (8388608);
            out.writeByte (0);
        }
        ASSERT_TRUE (PluginAccess::setComponentState (*plugin, panLockOff));

        for (const auto& preset : factoryPresets())
        {
            SCOPED_TRACE ((preset.category + " / " + preset.name).toStdString());
            juce::MemoryBlock file;
            ASSERT_TRUE (presetFileOf (preset).loadFileAsData (file));
            ASSERT_TRUE (setPreset (*plugin, file)) << "the plug-in refused the file";

            for (int i = 0; i < 4; ++i)
                EXPECT_FLOAT_EQ (HostedPlugin::parameter (*plugin, PluginIdentity::parameters[i].id)->getValue(), preset.values[(size_t) i])
                    << PluginIdentity::parameters[i].id;

            // The plug-in's state names the preset, with the pan-lock switch on: the bytes the
            // file carries (the wrapper appends data of its own after them).
            const auto state = PluginAccess::componentState (*plugin);
            const auto carried = componentChunk (file);
            ASSERT_TRUE (state.has_value());
            ASSERT_TRUE (carried.has_value());
            ASSERT_GE (state->getSize(), carried->getSize());
            EXPECT_EQ (juce::MemoryBlock (state->getData(), carried->getSize()), *carried);
            ASSERT_EQ (carried->getSize(), 57u);
            EXPECT_EQ (static_cast<const juce::uint8*> (carried->getData())[48], 1);
            EXPECT_EQ (juce::MemoryBlock (static_cast<const char*> (carried->getData()) + 49, 8), presetReference (preset.category, preset.name));
        }
    }

    maker.deleteRecursively();
}
