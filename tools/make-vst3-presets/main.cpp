// make-vst3-presets VST3_BUNDLE FACTORY_PRESETS OUTDIR
//
// Writes every factory preset (the category folders of .tovipreset files the build makes) as a
// VST3 preset file, "<category> - <preset>.vstpreset" in OUTDIR, for the VST3 hosts that list such
// files in their preset menus (Ardour reads the files directly inside
// <prefix>/share/vst3/presets/Hollbrink/Tovi/, so the category is part of the name).
//
// A file is Steinberg's preset format, written by the VST3 SDK's own PresetFile (the copy JUCE
// carries): the class ID of the plug-in's audio component, as the built bundle reports it, and as
// the component state the plug-in's state after that preset was loaded in its browser: the
// parameter set in host mode, naming the preset. A host that loads the file hands that state to
// the plug-in, which takes the preset's values and shows the preset as current. Like a host's LV2
// preset, it sets Pan too; the pan-lock switch comes on, as in a new instance.

#include "plugin/ToviAudioProcessor.h"

#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

#include <cstdlib>
#include <iostream>
#include <set>

namespace
{
    int fail (const juce::String& message)
    {
        std::cerr << "make-vst3-presets: " << message << std::endl;
        return 1;
    }

    // The class ID of the bundle's audio component, as the 32 hexadecimal digits a preset file
    // carries: read from the preset file the loaded plug-in writes of itself through JUCE's VST3
    // hosting. Empty when the bundle does not load.
    juce::String classIdOf (const juce::File& bundle, juce::String& error)
    {
        juce::AudioPluginFormatManager formats;
        formats.addFormat (new juce::VST3PluginFormat());

        juce::OwnedArray<juce::PluginDescription> types;
        formats.getFormat (0)->findAllTypesForFile (types, bundle.getFullPathName());
        if (types.isEmpty())
        {
            error = bundle.getFullPathName() + " is not a loadable VST3 plug-in";
            return {};
        }

        const auto plugin = formats.createPluginInstance (*types[0], 48000.0, 512, error);
        if (plugin == nullptr)
            return {};

        struct PresetOfItself : juce::ExtensionsVisitor
        {
            void visitVST3Client (const VST3Client& client) override { preset = client.getPreset(); }
            juce::MemoryBlock preset;
        } visitor;
        plugin->getExtensions (visitor);

        // "VST3", a 32-bit version, the class ID as 32 ASCII characters, the chunk list's offset.
        const auto& preset = visitor.preset;
        if (preset.getSize() < 48 || std::memcmp (preset.getData(), "VST3", 4) != 0)
        {
            error = "the plug-in wrote no preset file of itself";
            return {};
        }

        return juce::String (static_cast<const char*> (preset.getData()) + 8, 32);
    }

    // The preset file: the SDK's PresetFile with the component state and no controller state.
    std::optional<juce::MemoryBlock> presetFile (const Steinberg::FUID& classId, const juce::MemoryBlock& componentState)
    {
        auto copy = componentState;
        const auto state = Steinberg::owned (new Steinberg::MemoryStream (copy.getData(), (Steinberg::TSize) copy.getSize()));
        const auto file = Steinberg::owned (new Steinberg::MemoryStream());

        if (! Steinberg::Vst::PresetFile::savePreset (file, classId, state))
            return std::nullopt;

        return juce::MemoryBlock (file->getData(), (size_t) file->getSize());
    }

    // A folder of this run's own, gone with the object. Made by mkdtemp, so that two builds
    // running at the same time (CI machines run several) never pick the same one.
    struct ScratchFolder
    {
        ScratchFolder()
        {
            auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                               .getChildFile ("make-vst3-presets-XXXXXX").getFullPathName().toStdString();
            if (::mkdtemp (pattern.data()) != nullptr)
                folder = juce::File (juce::String::fromUTF8 (pattern.c_str()));
        }

        ~ScratchFolder()
        {
            if (folder != juce::File())
                folder.deleteRecursively();
        }

        juce::File folder;
    };

    bool isFileName (const juce::String& name)
    {
        return name.isNotEmpty() && name.trim() == name && ! name.containsAnyOf ("/\\") && ! name.startsWithChar ('.');
    }
}

int main (int argc, char* argv[])
{
    if (argc != 4)
        return fail ("usage: make-vst3-presets VST3_BUNDLE FACTORY_PRESETS OUTDIR");

    const auto argumentFile = [] (const char* argument)
    {
        return juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argument));
    };
    const auto bundle = argumentFile (argv[1]);
    const auto factoryPresets = argumentFile (argv[2]);
    const auto outDir = argumentFile (argv[3]);

    // The plug-in's data folders: private ones of this run, with the factory presets in the
    // machine-wide one, so the processor lists them as an installed plug-in does and nothing reads
    // or writes the data of the user who builds.
    const ScratchFolder dataFolders;
    if (dataFolders.folder == juce::File())
        return fail ("cannot make a folder in " + juce::File::getSpecialLocation (juce::File::tempDirectory).getFullPathName());
    const auto machineData = dataFolders.folder.getChildFile ("machine");
    const auto userData = dataFolders.folder.getChildFile ("user");
    const auto installed = machineData.getChildFile ("Hollbrink/Tovi/Factory Presets");
    if (! installed.getParentDirectory().createDirectory() || ! userData.createDirectory()
        || ! factoryPresets.copyDirectoryTo (installed))
        return fail ("cannot copy " + factoryPresets.getFullPathName() + " into " + installed.getFullPathName());
    setenv ("XDG_DATA_DIRS", machineData.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_DATA_HOME", userData.getFullPathName().toRawUTF8(), 1);

    const juce::ScopedJuceInitialiser_GUI juce;

    juce::String error;
    const auto classIdText = classIdOf (bundle, error);
    Steinberg::FUID classId;
    if (classIdText.isEmpty() || ! classId.fromString (classIdText.toRawUTF8()))
        return fail ("no class ID: " + error);

    ToviAudioProcessor processor;
    auto& library = processor.presetLibrary;

    outDir.deleteRecursively();
    if (! outDir.createDirectory())
        return fail ("cannot create " + outDir.getFullPathName());

    std::set<juce::String> names;
    for (const auto& category : library.categories)
    {
        if (category.isUser)
            continue;

        for (const auto& preset : category.presets)
        {
            const auto name = category.name + " - " + preset.name;
            const auto where = preset.path + ": ";
            if (! isFileName (name) || ! names.insert (name.toLowerCase()).second)
                return fail (where + "\"" + name + "\" is not a file name of its own");

            // Loaded as the browser loads it (the record applied in preset mode, then the preset
            // made current), with the pan-lock switch off so that Pan is the preset's.
            const auto file = library.readPresetFile (category.index, preset.presetIndex);
            const auto payload = file.has_value() ? decodePreset (*file, library.legacyPresetLength) : std::nullopt;
            if (! payload.has_value())
                return fail (where + "not a preset file the plug-in accepts");

            processor.panLock = false;
            processor.readParameterSet (payload->getData(), (int) payload->getSize(), ToviAudioProcessor::RecordMode::preset);
            const bool selected = library.selectByIndex (category.index, preset.presetIndex);
            processor.panLock = true;

            juce::MemoryBlock state;
            processor.getStateInformation (state);
            if (! selected || state.getSize() != (size_t) ToviAudioProcessor::recordSizeWithPreset)
                return fail (where + "the plug-in's state does not name the preset");

            const auto bytes = presetFile (classId, state);
            const auto target = outDir.getChildFile (name + ".vstpreset");
            if (! bytes.has_value() || ! target.replaceWithData (bytes->getData(), bytes->getSize()))
                return fail ("cannot write " + target.getFullPathName());
        }
    }

    if (names.empty())
        return fail (factoryPresets.getFullPathName() + " holds no factory presets");

    std::cout << "Wrote " << names.size() << " VST3 presets to " << outDir.getFullPathName() << std::endl;
    return 0;
}
