// tovi-editor-screenshot: draws the plug-in's editor, exactly as it paints in a host, into a PNG.
// The processor behind it has the built asset archive and factory presets installed in a private
// folder, a few settings turned, and has just played a short plucked phrase, so the radar's rings,
// the readouts and the correlation meter show what they show while music plays.
//
//   tovi-editor-screenshot OUT.png ASSETS.hba|none FACTORY_PRESETS_DIR|none [SCALE] [--still]
//
// SCALE is the zoom of the picture (1 = 100 %, 600 x 335 pixels). With --still the processor is
// left as a new instance is (default settings, no audio): the editor as it first opens, which the
// hosting tests compare the plug-in's window with. "none" leaves the archive or the presets out.
// The README's picture is made from a build folder with (one line):
//
//   build/tools/editor-screenshot/tovi-editor-screenshot docs/editor.png
//       build/assets/Assets.hba "build/presets/factory/Factory Presets"

#include "editor/ToviAudioProcessorEditor.h"
#include "plugin/ToviAudioProcessor.h"
#include "presets/SafeFileWriter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstdlib>
#include <iostream>

namespace
{
    int fail (const juce::String& message)
    {
        std::cerr << "tovi-editor-screenshot: " << message << std::endl;
        return 1;
    }

    juce::File argumentFile (const char* argument)
    {
        return juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argument));
    }

    // The picture replaces the file in one step: a failed run leaves the old one (or none).
    bool writePng (const juce::Image& image, const juce::File& file)
    {
        juce::MemoryOutputStream png;
        if (! juce::PNGImageFormat().writeImageToStream (image, png))
            return false;

        file.getParentDirectory().createDirectory();
        return SafeFileWriter::replaceFile (file, png.getData(), png.getDataSize());
    }

    // A plucked note (decaying partials) every 0.4 s, in the same phase on both inputs: a mono
    // source that the plug-in places in the stereo field.
    struct PluckedPhrase
    {
        explicit PluckedPhrase (double rate) : sampleRate (rate) {}

        float next()
        {
            static constexpr double notesHz[] { 220.0, 277.18, 329.63, 440.0 };
            const auto noteLength = (long) (0.4 * sampleRate);
            const auto note = (size_t) ((sample / noteLength) % 4);
            const auto t = (double) (sample % noteLength) / sampleRate;
            const auto f = notesHz[note];
            const auto envelope = std::exp (-t * 6.0);
            const auto twoPiT = juce::MathConstants<double>::twoPi * t;
            const auto value = envelope * (0.5 * std::sin (twoPiT * f) + 0.25 * std::sin (twoPiT * 2.0 * f)
                                           + 0.12 * std::sin (twoPiT * 3.0 * f));
            ++sample;
            return (float) (0.6 * value);
        }

        double sampleRate;
        long sample = 0;
    };
}

int main (int argc, char** argv)
{
    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    const auto isStill = arguments.contains ("--still");
    arguments.removeString ("--still");

    if (arguments.size() < 3 || arguments.size() > 4)
        return fail ("usage: tovi-editor-screenshot OUT.png ASSETS.hba|none FACTORY_PRESETS_DIR|none [SCALE] [--still]");

    const auto output = argumentFile (arguments[0].toRawUTF8());
    const auto withArchive = arguments[1] != "none";
    const auto withPresets = arguments[2] != "none";
    const auto archive = argumentFile (arguments[1].toRawUTF8());
    const auto factoryPresets = argumentFile (arguments[2].toRawUTF8());
    const auto scale = arguments.size() == 4 ? (float) arguments[3].getDoubleValue() : 1.0f;

    if (withArchive && ! archive.existsAsFile())
        return fail ("no asset archive at " + archive.getFullPathName());
    if (withPresets && ! factoryPresets.isDirectory())
        return fail ("no factory presets in " + factoryPresets.getFullPathName());
    if (! (scale >= 0.25f && scale <= 4.0f))
        return fail ("the scale must lie between 0.25 and 4");

    // The product's folders in a private place: the archive and the factory presets installed
    // machine-wide, a fresh user folder (no stored zoom, no user presets).
    const juce::TemporaryFile dataRoot;
    const auto root = dataRoot.getFile();
    const auto machine = root.getChildFile ("machine");
    const auto product = machine.getChildFile ("Hollbrink/Tovi");
    root.getChildFile ("user").createDirectory();
    product.getChildFile ("appdata").createDirectory();

    if ((withArchive && ! archive.copyFileTo (product.getChildFile ("appdata/Assets.hba")))
        || (withPresets && ! factoryPresets.copyDirectoryTo (product.getChildFile ("Factory Presets"))))
        return fail ("cannot set up the data folders in " + root.getFullPathName());

    setenv ("XDG_DATA_HOME", root.getChildFile ("user").getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_DATA_DIRS", machine.getFullPathName().toRawUTF8(), 1);

    int result = 0;
    {
        const juce::ScopedJuceInitialiser_GUI juce;

        ToviAudioProcessor processor;
        const double sampleRate = 48000.0;
        const int blockSize = 256;
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);

        const float settings[] { 0.35f, 0.65f, 0.3f, 0.5f };   // Pan, Rolloff, Size, Crossover Freq
        for (int i = 0; i < 4 && ! isStill; ++i)
            processor.getParameters()[i]->setValueNotifyingHost (settings[i]);

        ToviAudioProcessorEditor editor (processor);
        editor.stopTimer();

        // Three notes and the start of the fourth (the picture shows its attack), with the
        // editor's poll every 16 ms of audio.
        PluckedPhrase phrase (sampleRate);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        const auto samplesPerPoll = (int) (sampleRate * ToviAudioProcessorEditor::pollIntervalMs / 1000.0);
        int sinceLastPoll = 0;
        juce::Image frame (juce::Image::RGB, editor.getWidth(), editor.getHeight(), true);

        for (int done = 0; done < (isStill ? 0 : (int) (1.235 * sampleRate)); done += blockSize)
        {
            for (int n = 0; n < blockSize; ++n)
            {
                const auto sample = phrase.next();
                buffer.setSample (0, n, sample);
                buffer.setSample (1, n, sample);
            }

            processor.processBlock (buffer, midi);

            if ((sinceLastPoll += blockSize) >= samplesPerPoll)
            {
                sinceLastPoll -= samplesPerPoll;
                editor.timerCallback();

                // A window repaints after every poll; the rings glide over those repaints.
                frame.clear (frame.getBounds());
                juce::Graphics g (frame);
                editor.paintEntireComponent (g, true);
            }
        }

        // Painted the way a window shows the zoomed editor: the editor's drawing scaled onto the
        // whole pixels that contain it.
        juce::Image picture (juce::Image::RGB, (int) std::ceil ((float) editor.getWidth() * scale),
                             (int) std::ceil ((float) editor.getHeight() * scale), true);
        {
            juce::Graphics g (picture);
            g.addTransform (juce::AffineTransform::scale (scale));
            editor.paintEntireComponent (g, true);
        }

        if (writePng (picture, output))
            std::cout << output.getFullPathName() << std::endl;
        else
            result = fail ("cannot write " + output.getFullPathName());

        processor.releaseResources();
    }

    root.deleteRecursively();
    return result;
}
