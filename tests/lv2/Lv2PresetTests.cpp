// The factory presets as LV2 hosts see them in the built Tovi.lv2: listed by lilv's lv2info and
// loaded by lilv itself (the library jalv and Ardour load presets with) into a real instance of
// the plug-in, which then holds the preset's values and knows which preset it is.

#include "BuildPaths.h"
#include "tests/lv2/MachineFactoryPresets.h"
#include "tests/support/ProcessRun.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/presets/presets.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <array>
#include <cstdlib>
#include <dlfcn.h>
#include <map>
#include <optional>
#include <vector>

namespace
{
    constexpr const char* uri = "https://hollbrink.audio/plugins/tovi";
    constexpr const char* symbols[] = { "pan", "rolloff", "size", "crossover_freq" };

    juce::File bundle() { return juce::File (BuildPaths::lv2Bundle); }

    // The name the plug-in shows for a factory folder or file: without the "01_" that orders
    // them, and without the extension.
    juce::String shownName (const juce::File& file)
    {
        return file.getFileNameWithoutExtension().fromFirstOccurrenceOf ("_", false, false);
    }

    // One factory preset of the build, read from its file on its own terms: the values are the
    // four little-endian floats after the 16-byte header.
    struct FactoryPreset
    {
        juce::String category, name;
        std::array<float, 4> values {};

        juce::String label() const { return category + " / " + name; }
    };

    std::vector<FactoryPreset> factoryPresets()
    {
        std::vector<FactoryPreset> presets;
        for (const auto& file : juce::File (BuildPaths::factoryPresets).findChildFiles (juce::File::findFiles, true, "*.tovipreset"))
        {
            juce::MemoryBlock bytes;
            file.loadFileAsData (bytes);
            FactoryPreset preset { shownName (file.getParentDirectory()), shownName (file) };
            juce::MemoryInputStream in (bytes, false);
            in.setPosition (16);
            for (auto& value : preset.values)
                value = in.readFloat();
            presets.push_back (preset);
        }
        return presets;
    }

    // The URID map a host hands the plug-in.
    struct UridMap
    {
        std::map<std::string, LV2_URID> ids;
        LV2_URID_Map feature { this, [] (LV2_URID_Map_Handle h, const char* text) -> LV2_URID
                               {
                                   auto& known = static_cast<UridMap*> (h)->ids;
                                   return known.emplace (text, (LV2_URID) known.size() + 1).first->second;
                               } };
        LV2_URID_Unmap unmapFeature { this, [] (LV2_URID_Unmap_Handle h, LV2_URID id) -> const char*
                                      {
                                          for (const auto& [text, known] : static_cast<UridMap*> (h)->ids)
                                              if (known == id)
                                                  return text.c_str();
                                          return nullptr;
                                      } };
    };

    // The plug-in loaded by lilv from the built bundle, with its ports connected, as a host runs
    // it.
    class LilvHost
    {
    public:
        LilvHost()
        {
            lilv_world_load_all (world);
            pluginUri = lilv_new_uri (world, uri);
            plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), pluginUri);
        }

        ~LilvHost()
        {
            if (instance != nullptr)
            {
                lilv_instance_deactivate (instance);
                lilv_instance_free (instance);
            }
            lilv_node_free (pluginUri);
            lilv_world_free (world);
        }

        const LilvPlugin* getPlugin() const noexcept  { return plugin; }

        // The URIs and labels of the presets the bundle publishes for the plug-in.
        std::map<juce::String, juce::String> presets()
        {
            std::map<juce::String, juce::String> found;
            auto* presetClass = lilv_new_uri (world, LV2_PRESETS__Preset);
            auto* label = lilv_new_uri (world, LILV_NS_RDFS "label");
            auto* related = lilv_plugin_get_related (plugin, presetClass);

            LILV_FOREACH (nodes, i, related)
            {
                const auto* preset = lilv_nodes_get (related, i);
                lilv_world_load_resource (world, preset);
                auto* labels = lilv_world_find_nodes (world, preset, label, nullptr);
                if (labels != nullptr && lilv_nodes_size (labels) > 0)
                    found[lilv_node_as_uri (preset)] = lilv_node_as_string (lilv_nodes_get_first (labels));
                lilv_nodes_free (labels);
            }

            lilv_nodes_free (related);
            lilv_node_free (label);
            lilv_node_free (presetClass);
            return found;
        }

        bool instantiate()
        {
            const LV2_Feature* features[] = { &mapFeature, &unmapFeature, nullptr };
            instance = lilv_plugin_instantiate (plugin, 48000.0, features);
            if (instance == nullptr)
                return false;

            for (uint32_t port = 0; port < 4; ++port)
                lilv_instance_connect_port (instance, port, audio[port].data());
            for (uint32_t i = 0; i < 4; ++i)
                lilv_instance_connect_port (instance, 4 + i, &controls[i]);
            lilv_instance_activate (instance);
            return true;
        }

        // Applies a preset as a host does when the user picks it: lilv restores its state into
        // the instance and hands its port values to the host, which sets its control ports.
        bool applyPreset (const juce::String& presetUri)
        {
            auto* node = lilv_new_uri (world, presetUri.toRawUTF8());
            lilv_world_load_resource (world, node);
            auto* state = lilv_state_new_from_world (world, &uridMap.feature, node);
            lilv_node_free (node);
            if (state == nullptr)
                return false;

            const LV2_Feature* features[] = { &mapFeature, nullptr };
            lilv_state_restore (state, instance, setPortValue, this, 0, features);
            lilv_state_free (state);
            return true;
        }

        void run() { lilv_instance_run (instance, blockSize); }

        // Restores a state record (as a host restores a session).
        void restoreRecord (const juce::MemoryBlock& record)
        {
            const auto* state = interface();
            struct Source { const juce::MemoryBlock& record; LV2_URID key, type; } source { record, map (std::string (uri) + "#state"), map (LV2_ATOM__Chunk) };
            state->restore (lilv_instance_get_handle (instance),
                            [] (LV2_State_Handle h, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags) -> const void*
                            {
                                const auto& s = *static_cast<Source*> (h);
                                if (key != s.key)
                                    return nullptr;
                                *size = s.record.getSize();
                                *type = s.type;
                                *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
                                return s.record.getData();
                            },
                            &source, 0, nullptr);
        }

        // The plug-in's own state record, as it stores it when the host saves.
        std::optional<juce::MemoryBlock> savedRecord()
        {
            std::optional<juce::MemoryBlock> record;
            interface()->save (lilv_instance_get_handle (instance),
                               [] (LV2_State_Handle h, uint32_t, const void* value, size_t size, uint32_t, uint32_t)
                               {
                                   *static_cast<std::optional<juce::MemoryBlock>*> (h) = juce::MemoryBlock (value, size);
                                   return LV2_STATE_SUCCESS;
                               },
                               &record, 0, nullptr);
            return record;
        }

        std::array<float, 4> controls { 0.5f, 0.5f, 0.5f, 0.5f };

    private:
        static constexpr uint32_t blockSize = 64;

        const LV2_State_Interface* interface() const
        {
            return static_cast<const LV2_State_Interface*> (lilv_instance_get_extension_data (instance, LV2_STATE__interface));
        }

        LV2_URID map (const std::string& text)  { return uridMap.feature.map (uridMap.feature.handle, text.c_str()); }

        static void setPortValue (const char* symbol, void* h, const void* value, uint32_t size, uint32_t type)
        {
            auto& host = *static_cast<LilvHost*> (h);
            for (size_t i = 0; i < 4; ++i)
                if (juce::String (symbol) == symbols[i] && size == sizeof (float) && type == host.map (LV2_ATOM__Float))
                    host.controls[i] = *static_cast<const float*> (value);
        }

        UridMap uridMap;
        LV2_Feature mapFeature { LV2_URID__map, &uridMap.feature };
        LV2_Feature unmapFeature { LV2_URID__unmap, &uridMap.unmapFeature };
        LilvWorld* world = lilv_world_new();
        LilvNode* pluginUri = nullptr;
        const LilvPlugin* plugin = nullptr;
        LilvInstance* instance = nullptr;
        std::array<std::vector<float>, 4> audio { std::vector<float> (blockSize), std::vector<float> (blockSize),
                                                  std::vector<float> (blockSize), std::vector<float> (blockSize) };
    };

    // A host record: four values, the eight reserved words and the pan-lock byte.
    juce::MemoryBlock hostRecord (std::array<float, 4> values, bool panLock)
    {
        juce::MemoryOutputStream out;
        for (float v : values)
            out.writeFloat (v);
        for (int i = 0; i < 8; ++i)
            out.writeInt (8388608);
        out.writeByte (panLock ? 1 : 0);
        return out.getMemoryBlock();
    }

    float floatAt (const juce::MemoryBlock& block, size_t offset)
    {
        juce::MemoryInputStream in (block, false);
        in.setPosition ((juce::int64) offset);
        return in.readFloat();
    }

    int intAt (const juce::MemoryBlock& block, size_t offset)
    {
        juce::MemoryInputStream in (block, false);
        in.setPosition ((juce::int64) offset);
        return in.readInt();
    }
}

class Lv2Presets : public ::testing::Test
{
protected:
    // lilv finds the plug-in and the LV2 specifications along LV2_PATH: the build's bundle, and
    // the specifications Debian's lv2-dev installs.
    static void SetUpTestSuite()
    {
        const auto path = bundle().getParentDirectory().getFullPathName() + ":/usr/lib/lv2";
        setenv ("LV2_PATH", path.toRawUTF8(), 1);
    }

    void SetUp() override
    {
        ASSERT_FALSE (juce::File ("/usr/lib/lv2/Tovi.lv2/manifest.ttl").exists()) << "remove the installed Tovi.lv2 to test the built one";

        // The system's lilv, which this machine's hosts load presets with: the build's JUCE
        // library carries a lilv of its own under the same names (tests/lv2/CMakeLists.txt).
        Dl_info library {};
        ASSERT_NE (dladdr (reinterpret_cast<void*> (&lilv_world_new), &library), 0);
        ASSERT_TRUE (juce::String (library.dli_fname).contains ("liblilv-0.so")) << library.dli_fname;
    }
};

TEST_F (Lv2Presets, Lv2infoListsEveryFactoryPresetAsCategoryAndName)
{
    const auto expected = factoryPresets();
    ASSERT_EQ (expected.size(), 20u);

    const auto info = runProcess ({ "lv2info", uri });
    ASSERT_EQ (info.exitCode, 0) << info.output;
    auto listed = juce::StringArray::fromLines (info.output.fromFirstOccurrenceOf ("Presets:", false, false)
                                                            .upToFirstOccurrenceOf ("Port 0:", false, false));
    listed.trim();
    listed.removeEmptyStrings();

    for (const auto& preset : expected)
        EXPECT_TRUE (listed.contains (preset.label())) << preset.label() << " in\n" << info.output;

    EXPECT_EQ (listed.size(), (int) expected.size()) << info.output;
}

TEST_F (Lv2Presets, EveryPresetSetsItsValuesAndNamesItselfToThePlugIn)
{
    // With the factory presets installed beside the plug-in, as the package installs them: after
    // a preset chosen in the host the plug-in's state names that preset (its category's and its
    // name's hashes), so the editor shows it as the library's own.
    installFactoryPresets (true);

    LilvHost host;
    ASSERT_NE (host.getPlugin(), nullptr);
    const auto published = host.presets();
    ASSERT_EQ (published.size(), 20u);
    ASSERT_TRUE (host.instantiate());

    for (const auto& preset : factoryPresets())
    {
        const auto found = std::find_if (published.begin(), published.end(), [&] (const auto& p) { return p.second == preset.label(); });
        ASSERT_NE (found, published.end()) << preset.label();

        host.controls = { 0.5f, 0.5f, 0.5f, 0.5f };
        ASSERT_TRUE (host.applyPreset (found->first)) << found->first;
        host.run();

        const auto record = host.savedRecord();
        ASSERT_TRUE (record.has_value());
        ASSERT_EQ (record->getSize(), 57u) << preset.label();
        EXPECT_EQ (intAt (*record, 49), preset.category.hashCode()) << preset.label();
        EXPECT_EQ (intAt (*record, 53), preset.name.hashCode()) << preset.label();

        for (size_t i = 0; i < 4; ++i)
        {
            EXPECT_EQ (host.controls[i], preset.values[i]) << preset.label() << " port " << symbols[i];
            EXPECT_EQ (floatAt (*record, 4 * i), preset.values[i]) << preset.label() << " value " << symbols[i];
        }
    }
}

TEST_F (Lv2Presets, APresetKeepsThePanLockSwitchAndShowsAsNotListedWithoutTheLibrary)
{
    // Without the factory presets installed the library does not list the preset: the values
    // still apply, and the state names no preset. The pan-lock switch stays as the user set it,
    // whichever way.
    installFactoryPresets (false);

    LilvHost host;
    ASSERT_TRUE (host.instantiate());
    const auto published = host.presets();
    const auto preset = factoryPresets().front();
    const auto found = std::find_if (published.begin(), published.end(), [&] (const auto& p) { return p.second == preset.label(); });
    ASSERT_NE (found, published.end());

    for (const bool panLock : { false, true })
    {
        host.restoreRecord (hostRecord ({ 0.1f, 0.2f, 0.3f, 0.4f }, panLock));
        ASSERT_TRUE (host.applyPreset (found->first));
        host.run();

        const auto record = host.savedRecord();
        ASSERT_TRUE (record.has_value());
        ASSERT_EQ (record->getSize(), 49u);
        EXPECT_EQ (static_cast<const juce::uint8*> (record->getData())[48], panLock ? 1 : 0);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ (floatAt (*record, 4 * i), preset.values[i]) << symbols[i];
    }
}
