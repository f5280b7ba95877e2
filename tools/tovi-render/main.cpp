// tovi-render: the project's own command-line host. Loads the Tovi VST3 bundle through JUCE's
// VST3 hosting, sets its parameters, and renders an audio file (or a built-in demo) to WAV.

#include "FlacFrames.h"
#include "InstallPrefix.h"
#include "PluginAccess.h"
#include "RenderOptions.h"
#include "platform/InstalledLocation.h"
#include "platform/PlatformFolders.h"
#include "presets/PresetFormat.h"
#include "presets/PresetLibrary.h"
#include "presets/SafeFileWriter.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstring>
#include <iostream>

namespace
{
    constexpr const char* parameterIds[] = { "0Pan", "1Rolloff", "2Size", "3Crossover Freq" };

    int fail (const juce::String& message)
    {
        std::cerr << "tovi-render: " << message << std::endl;
        return 1;
    }

    // Where Linux hosts find VST3 bundles: first the bundle installed with this program (in
    // <prefix>/lib/vst3 beside its <prefix>/bin), then the one of this build's install prefix.
    juce::Array<juce::File> defaultBundleLocations()
    {
        const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
        juce::Array<juce::File> locations;

        if (const auto prefix = InstalledLocation::prefixOf (InstalledLocation::runningBinary()); prefix != juce::File())
            locations.add (prefix.getChildFile ("lib/vst3/Tovi.vst3"));

        for (const auto& location : { juce::File (toviInstallPrefix).getChildFile ("lib/vst3/Tovi.vst3"),
                                      home.getChildFile (".vst3/Tovi.vst3"),
                                      juce::File ("/usr/local/lib/vst3/Tovi.vst3"),
                                      juce::File ("/usr/lib/vst3/Tovi.vst3") })
            locations.addIfNotAlreadyThere (location);

        return locations;
    }

    std::unique_ptr<juce::AudioPluginInstance> loadPlugin (const juce::File& bundle, double sampleRate,
                                                           int blockSize, juce::String& error)
    {
        juce::AudioPluginFormatManager formats;
        formats.addFormat (new juce::VST3PluginFormat());

        juce::OwnedArray<juce::PluginDescription> types;
        formats.getFormat (0)->findAllTypesForFile (types, bundle.getFullPathName());

        if (types.isEmpty())
        {
            error = "cannot load " + bundle.getFullPathName() + ": it is not a loadable VST3 plug-in";
            return nullptr;
        }

        auto plugin = formats.createPluginInstance (*types[0], sampleRate, blockSize, error);
        if (plugin == nullptr)
            error = "cannot load " + bundle.getFullPathName() + ": " + error;
        return plugin;
    }

    // A few seconds of a mono source with plenty of high-frequency content (a plucked melody over
    // soft noise ticks), so the placement is easy to hear.
    juce::AudioBuffer<float> makeDemoSignal (double sampleRate, double seconds)
    {
        const int length = (int) (sampleRate * seconds);
        juce::AudioBuffer<float> buffer (2, length);
        buffer.clear();

        const double notes[] = { 220.0, 277.18, 329.63, 440.0, 329.63, 277.18, 246.94, 329.63 };
        const int noteLength = (int) (sampleRate * 0.25);
        juce::Random random (1);

        for (int n = 0; n < length; ++n)
        {
            const int note = n / noteLength;
            const double t = (double) (n % noteLength) / sampleRate;
            const double frequency = notes[note % 8];

            // Plucked tone: a few harmonics with a fast decay.
            double tone = 0.0;
            for (int h = 1; h <= 8; ++h)
                tone += std::sin (2.0 * juce::MathConstants<double>::pi * frequency * h * t) / h;
            tone *= std::exp (-t * 9.0) * 0.3;

            // A short noise tick on every half-note.
            const double tickTime = (double) (n % (noteLength / 2)) / sampleRate;
            const double tick = (random.nextDouble() * 2.0 - 1.0) * std::exp (-tickTime * 60.0) * 0.25;

            const auto sample = (float) (tone + tick);
            buffer.setSample (0, n, sample);
            buffer.setSample (1, n, sample);
        }

        return buffer;
    }

    // How many whole frames the file really holds, for the formats whose samples sit uncompressed
    // in one data chunk (WAV, AIFF): a file cut short, by a failed copy for instance, keeps its
    // header's length, and reading past its real end gives silence. Nothing when the format keeps
    // its frames otherwise or the file cannot be mapped; the header's length then stands. FLAC
    // files are counted by decoding them (FlacFrames.h).
    std::optional<juce::int64> framesPresent (juce::AudioFormat& format, const juce::File& file)
    {
        std::unique_ptr<juce::MemoryMappedAudioFormatReader> mapped (format.createMemoryMappedReader (file));
        if (mapped == nullptr || ! mapped->mapEntireFile())
            return std::nullopt;

        // The mapping stops at the end of the file.
        return mapped->getMappedSection().getEnd();
    }

    // True when a WAV or AIFF file is shorter than its RIFF or FORM header says: it was cut off.
    bool endsBeforeItsContainer (const juce::File& file)
    {
        juce::FileInputStream in (file);
        char id[4] {};
        if (in.failedToOpen() || in.read (id, 4) != 4)
            return false;

        const bool riff = std::memcmp (id, "RIFF", 4) == 0;
        if (! riff && std::memcmp (id, "FORM", 4) != 0)
            return false;

        const auto declaredBytes = (juce::int64) (juce::uint32) (riff ? in.readInt() : in.readIntBigEndian());
        return file.getSize() < declaredBytes + 8;
    }

    bool readAudioFile (const juce::File& file, bool allowTruncated, juce::AudioBuffer<float>& audio,
                        double& sampleRate, juce::String& error)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();

        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
        if (reader == nullptr)
        {
            error = "cannot read audio from " + file.getFullPathName() + ": not a WAV, AIFF or FLAC file, or damaged";
            return false;
        }

        if (reader->numChannels < 1 || reader->numChannels > 2)
        {
            error = file.getFullPathName() + " has " + juce::String (reader->numChannels)
                    + " channels; only mono and stereo files can be rendered";
            return false;
        }

        auto length = reader->lengthInSamples;

        // Cut off inside its header, before any audio: the reader finds no frames at all.
        if (length == 0 && endsBeforeItsContainer (file))
        {
            error = "input is truncated: " + file.getFullPathName() + " ends before its audio data";
            return false;
        }

        for (int i = 0; i < formats.getNumKnownFormats(); ++i)
        {
            auto* format = formats.getKnownFormat (i);
            if (format->getFormatName() != reader->getFormatName())
                continue;

            const auto present = dynamic_cast<juce::FlacAudioFormat*> (format) != nullptr
                                     ? FlacFrames::countDecodable (file)
                                     : framesPresent (*format, file);

            // Cut off before its first frame: no audio at all.
            if (present.has_value() && *present == 0 && length > 0)
            {
                error = "input is truncated: " + file.getFullPathName() + " ends before its audio data";
                return false;
            }

            if (present.has_value() && *present < length)
            {
                const auto counts = juce::String (*present) + " of " + juce::String (length) + " frames";
                if (! allowTruncated)
                {
                    error = "input is truncated: " + counts + " in " + file.getFullPathName()
                            + " (--allow-truncated renders the frames it holds)";
                    return false;
                }

                std::cerr << "tovi-render: input is truncated: " << counts << "; rendering the frames it holds" << std::endl;
                length = *present;
            }
        }

        if (length > (juce::int64) std::numeric_limits<int>::max() / 2)
        {
            error = file.getFullPathName() + " is too long to render";
            return false;
        }

        audio.setSize ((int) reader->numChannels, (int) length);
        if (! reader->read (&audio, 0, (int) length, 0, true, true))
        {
            error = "cannot read audio from " + file.getFullPathName() + ": the file is damaged";
            return false;
        }

        sampleRate = reader->sampleRate;
        return true;
    }

    // Encodes the WAV in memory and then replaces the output file in one step, so a failed write
    // never leaves a damaged file or loses the one that was there.
    bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate, juce::String& error)
    {
        juce::MemoryBlock encoded;
        {
            juce::WavAudioFormat wav;
            std::unique_ptr<juce::AudioFormatWriter> writer (
                wav.createWriterFor (new juce::MemoryOutputStream (encoded, false), sampleRate,
                                     (unsigned int) audio.getNumChannels(), 24, {}, 0));
            if (writer == nullptr || ! writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()))
            {
                error = "cannot encode a WAV file at " + juce::String (sampleRate) + " Hz";
                return false;
            }
        }

        if (! SafeFileWriter::replaceFile (file, encoded))
        {
            error = "cannot write " + file.getFullPathName();
            return false;
        }
        return true;
    }

    // Prints the preset library exactly as the plug-in builds it from the same folders: the
    // plug-in `bundle` when one is named, else a plug-in installed with this program. Without
    // factory presets it says where it looked for them.
    int listPresets (const juce::File& bundle)
    {
        const auto binary = bundle != juce::File() ? bundle : InstalledLocation::runningBinary();
        const auto machineFolders = PlatformFolders::machineApplicationSupportFolders (binary);
        PresetLibrary library (PlatformFolders::userApplicationSupport(),
                               PlatformFolders::machineApplicationSupportIn (machineFolders, HBProductFolders::makerFolderName));
        library.rescan();

        const auto factoryFolder = library.folders.sharedFolder.getChildFile (library.factoryFolderName);

        if (factoryFolder.isDirectory())
        {
            std::cout << "Factory presets: " << factoryFolder.getFullPathName() << "\n";
        }
        else
        {
            const auto below = juce::String (HBProductFolders::makerFolderName) + "/" + PresetLibrary::productName + "/"
                               + library.factoryFolderName;
            juce::StringArray looked;

            for (const auto& folder : machineFolders)
                looked.add (folder.getChildFile (below).getFullPathName());

            std::cout << "Factory presets: none installed (looked in " << looked.joinIntoString (", ") << ")\n";
        }

        std::cout << "User presets:    " << library.userPresetsFolder().getFullPathName() << "\n";

        for (const auto& category : library.categories)
        {
            std::cout << "\n" << category.name << (category.isUser ? " (user)" : "") << "\n";

            if (category.presets.isEmpty())
                std::cout << "  (none)\n";

            for (const auto& preset : category.presets)
                std::cout << "  " << preset.name << "\n";
        }

        return 0;
    }

    // The payload of a preset file, checked by the same rule the plug-in applies.
    std::optional<juce::MemoryBlock> readPreset (const juce::File& file, juce::String& error)
    {
        const auto bytes = readPresetFileData (file);
        if (! bytes.has_value())
        {
            error = "cannot read the preset " + file.getFullPathName()
                    + (file.existsAsFile() ? ": the file is unreadable or too large" : ": no such file");
            return std::nullopt;
        }

        auto payload = decodePreset (*bytes);
        if (! payload.has_value())
            error = file.getFullPathName() + " is not a Tovi preset (its header or length is wrong)";
        return payload;
    }

    int run (const RenderOptions& options)
    {
        if (options.listPresets)
        {
            if (options.plugin != juce::File() && ! options.plugin.exists())
                return fail ("plug-in bundle not found: " + options.plugin.getFullPathName());

            return listPresets (options.plugin);
        }

        std::optional<juce::MemoryBlock> preset;
        if (options.preset != juce::File())
        {
            juce::String presetError;
            preset = readPreset (options.preset, presetError);
            if (! preset.has_value())
                return fail (presetError);
        }

        // The audio to render.
        juce::AudioBuffer<float> input;
        double sampleRate = 48000.0;
        const bool demo = options.input == juce::File();
        juce::String error;

        if (demo)
            input = makeDemoSignal (sampleRate, 6.0);
        else if (! options.input.existsAsFile())
            return fail ("input file not found: " + options.input.getFullPathName());
        else if (! readAudioFile (options.input, options.allowTruncated, input, sampleRate, error))
            return fail (error);

        // The plug-in.
        juce::File bundle = options.plugin;
        if (bundle == juce::File())
        {
            juce::StringArray looked;

            for (const auto& candidate : defaultBundleLocations())
            {
                if (candidate.isDirectory())
                {
                    bundle = candidate;
                    break;
                }

                looked.add (candidate.getParentDirectory().getFullPathName());
            }

            if (bundle == juce::File())
                return fail ("the Tovi.vst3 bundle is not installed (looked in " + looked.joinIntoString (", ")
                             + "); install it or pass --plugin");
        }
        else if (! bundle.exists())
            return fail ("plug-in bundle not found: " + bundle.getFullPathName());

        auto plugin = loadPlugin (bundle, sampleRate, options.blockSize, error);
        if (plugin == nullptr)
            return fail (error);

        const bool monoInput = input.getNumChannels() == 1;
        if (monoInput)
        {
            juce::AudioProcessor::BusesLayout layout;
            layout.inputBuses.add (juce::AudioChannelSet::mono());
            layout.outputBuses.add (juce::AudioChannelSet::stereo());
            if (! plugin->setBusesLayout (layout))
                return fail ("the plug-in refused a mono input");
        }

        // A preset goes to the plug-in as its saved state: the plug-in applies all its values,
        // Pan included. Values given on the command line then override it.
        if (preset.has_value() && ! PluginAccess::setComponentState (*plugin, *preset))
            return fail ("the plug-in did not take the preset's state");

        const std::optional<float> values[] = { options.pan, options.rolloff, options.size, options.crossover };
        juce::AudioProcessorParameter* parameters[4] {};
        for (int i = 0; i < 4; ++i)
        {
            parameters[i] = PluginAccess::parameter (*plugin, parameterIds[i]);
            if (parameters[i] == nullptr)
                return fail (bundle.getFullPathName() + " is not a Tovi plug-in (parameter " + parameterIds[i] + " is missing)");
            if (values[i].has_value())
                parameters[i]->setValueNotifyingHost (*values[i]);
        }

        // The demo sweeps Pan from full left; a little more size and rolloff than the defaults
        // make the placement easy to hear.
        if (demo)
        {
            if (! options.pan.has_value())      parameters[0]->setValueNotifyingHost (0.0f);
            if (! options.rolloff.has_value() && ! preset.has_value())  parameters[1]->setValueNotifyingHost (0.7f);
            if (! options.size.has_value() && ! preset.has_value())     parameters[2]->setValueNotifyingHost (1.0f);
        }

        plugin->prepareToPlay (sampleRate, options.blockSize);

        // Render block by block into a stereo result.
        const int length = input.getNumSamples();
        juce::AudioBuffer<float> result (2, length);
        juce::AudioBuffer<float> block (2, options.blockSize);
        juce::MidiBuffer midi;
        const bool showProgress = length > sampleRate * 10.0;
        int lastPercent = -1;

        for (int start = 0; start < length; start += options.blockSize)
        {
            const int n = std::min (options.blockSize, length - start);
            juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), 2, n);
            view.clear();
            view.copyFrom (0, 0, input, 0, start, n);
            if (! monoInput)
                view.copyFrom (1, 0, input, 1, start, n);

            // The demo sweeps Pan from left to right over its length.
            if (demo && ! options.pan.has_value())
                parameters[0]->setValueNotifyingHost ((float) start / (float) length);

            plugin->processBlock (view, midi);
            result.copyFrom (0, start, view, 0, 0, n);
            result.copyFrom (1, start, view, 1, 0, n);

            const int percent = (int) ((juce::int64) (start + n) * 100 / length);
            if (showProgress && percent != lastPercent)
            {
                std::cerr << "\rRendering: " << percent << "%" << std::flush;
                lastPercent = percent;
            }
        }

        if (showProgress)
            std::cerr << std::endl;

        plugin->releaseResources();

        auto output = options.output;
        if (output == juce::File())
            output = juce::File::getCurrentWorkingDirectory().getChildFile (
                demo ? juce::String ("tovi-demo.wav") : options.input.getFileNameWithoutExtension() + "-tovi.wav");

        if (! demo && output == options.input)
            return fail ("the output would overwrite the input file; choose another with -o");

        if (! writeWav (output, result, sampleRate, error))
            return fail (error);

        std::cout << "Wrote " << output.getFullPathName() << " (" << juce::String (length / sampleRate, 2)
                  << " s, " << (int) sampleRate << " Hz, stereo) using " << bundle.getFullPathName() << std::endl;
        return 0;
    }
}

int main (int argc, char* argv[])
{
    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    juce::String error;
    const auto options = RenderOptions::parse (arguments, error);
    if (! options.has_value())
    {
        std::cerr << "tovi-render: " << error << "\n\n" << RenderOptions::usage();
        return 2;
    }

    if (options->showHelp)
    {
        std::cout << RenderOptions::usage();
        return 0;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    return run (*options);
}
