// tovi-render run as a user runs it: real processes, real audio files in temporary folders.

#include "BuildPaths.h"
#include "tests/support/ProcessRun.h"
#include "tests/support/TempFolder.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cstdlib>
#include <random>

namespace
{
    const juce::String bundle (BuildPaths::vst3Bundle);

    ProcessRun runTool (juce::StringArray arguments)
    {
        arguments.insert (0, BuildPaths::renderProgram);
        return runProcess (arguments);
    }

    juce::AudioBuffer<float> readWav (const juce::File& file, double* sampleRate = nullptr)
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
        juce::AudioBuffer<float> audio;
        if (reader == nullptr)
            return audio;
        audio.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
        if (sampleRate != nullptr)
            *sampleRate = reader->sampleRate;
        return audio;
    }

    void writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate)
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (file.createOutputStream().release(), sampleRate, (unsigned) audio.getNumChannels(), 24, {}, 0));
        ASSERT_NE (writer, nullptr);
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    }

    juce::AudioBuffer<float> noise (int channels, int length)
    {
        std::mt19937 rng (9);
        std::uniform_real_distribution<float> dist (-0.5f, 0.5f);
        juce::AudioBuffer<float> audio (channels, length);
        for (int ch = 0; ch < channels; ++ch)
            for (int n = 0; n < length; ++n)
                audio.setSample (ch, n, dist (rng));
        return audio;
    }

    // Energy of the first difference (a crude high-pass) of one channel over [start, end).
    double highEnergy (const juce::AudioBuffer<float>& audio, int channel, int start, int end)
    {
        double sum = 0.0;
        for (int n = std::max (1, start); n < end; ++n)
        {
            const double d = audio.getSample (channel, n) - audio.getSample (channel, n - 1);
            sum += d * d;
        }
        return sum;
    }

    double decibels (double ratio) { return 10.0 * std::log10 (ratio); }
}

TEST (RenderTool, DemoSweepsFromLeftToRight)
{
    TempFolder temp;
    const auto out = temp / "demo.wav";
    const auto result = runTool ({ "--plugin", bundle, "-o", out.getFullPathName() });
    ASSERT_EQ (result.exitCode, 0) << result.output;
    EXPECT_TRUE (result.output.contains (out.getFullPathName()));

    double rate = 0.0;
    const auto audio = readWav (out, &rate);
    ASSERT_EQ (audio.getNumChannels(), 2);
    EXPECT_EQ (rate, 48000.0);
    EXPECT_GE (audio.getNumSamples(), 48000 * 5);

    // Panned left at the start: the right side's highs are darkened; at the end the other way.
    const int second = 48000, end = audio.getNumSamples();
    EXPECT_GT (decibels (highEnergy (audio, 0, 0, second) / highEnergy (audio, 1, 0, second)), 6.0);
    EXPECT_GT (decibels (highEnergy (audio, 1, end - second, end) / highEnergy (audio, 0, end - second, end)), 6.0);
}

TEST (RenderTool, RendersFilesWithTheGivenSettings)
{
    TempFolder temp;
    const auto in = temp / "noise.wav";
    writeWav (in, noise (2, 44100), 44100.0);

    const auto out = temp / "right.wav";
    const auto result = runTool ({ in.getFullPathName(), "--plugin", bundle, "--pan", "1", "--rolloff", "1",
                                   "--size", "1", "--crossover", "0.3", "-o", out.getFullPathName() });
    ASSERT_EQ (result.exitCode, 0) << result.output;

    double rate = 0.0;
    const auto audio = readWav (out, &rate);
    ASSERT_EQ (audio.getNumSamples(), 44100);
    EXPECT_EQ (rate, 44100.0);

    // Full right from the first sample: the left side's highs are 32 dB down.
    EXPECT_LT (decibels (highEnergy (audio, 0, 0, 4410) / highEnergy (audio, 1, 0, 4410)), -20.0);
}

TEST (RenderTool, MonoFilesBecomeStereo)
{
    TempFolder temp;
    const auto in = temp / "mono.wav";
    writeWav (in, noise (1, 22050), 48000.0);

    const auto result = runTool ({ in.getFullPathName(), "--plugin", bundle, "--pan", "0", "--rolloff", "1" });
    ASSERT_EQ (result.exitCode, 0) << result.output;

    // The default output name sits in the working folder, which the child inherits.
    const auto out = juce::File::getCurrentWorkingDirectory().getChildFile ("mono-tovi.wav");
    const auto audio = readWav (out);
    out.deleteFile();
    ASSERT_EQ (audio.getNumChannels(), 2);
    EXPECT_GT (decibels (highEnergy (audio, 0, 0, 22050) / highEnergy (audio, 1, 0, 22050)), 20.0);
}

TEST (RenderTool, ClearMessagesAndFailureForBadInput)
{
    TempFolder temp;
    const auto notAudio = temp / "notes.wav";
    notAudio.replaceWithText ("not audio at all");
    const auto fakeBundle = temp / "Fake.vst3";
    fakeBundle.getChildFile ("Contents/x86_64-linux").createDirectory();
    fakeBundle.getChildFile ("Contents/x86_64-linux/Fake.so").replaceWithText ("not a library");
    const auto badPreset = temp / "bad.tovipreset";
    badPreset.replaceWithText ("kblH and then nonsense");

    struct Case { juce::StringArray arguments; int exitCode; const char* message; };
    const Case cases[] = {
        { { (temp / "missing.wav").getFullPathName(), "--plugin", bundle }, 1, "input file not found" },
        { { notAudio.getFullPathName(), "--plugin", bundle }, 1, "cannot read audio" },
        { { "--plugin", (temp / "Nowhere.vst3").getFullPathName() }, 1, "plug-in bundle not found" },
        { { "--plugin", fakeBundle.getFullPathName() }, 1, "cannot load" },
        { { "--plugin", bundle, "--preset", badPreset.getFullPathName() }, 1, "is not a Tovi preset" },
        { { "--plugin", bundle, "--preset", (temp / "none.tovipreset").getFullPathName() }, 1, "cannot read the preset" },
        { { "--plugin", bundle, "-o", temp.path().getFullPathName() }, 1, "cannot write" },
        { { "--pan", "1.5" }, 2, "from 0 to 1" },
        { { "--size" }, 2, "needs a value" },
        { { "--frobnicate" }, 2, "unknown option" },
    };

    for (const auto& c : cases)
    {
        const auto result = runTool (c.arguments);
        EXPECT_EQ (result.exitCode, c.exitCode) << c.arguments.joinIntoString (" ") << "\n" << result.output;
        EXPECT_TRUE (result.output.contains (c.message)) << c.arguments.joinIntoString (" ") << "\n" << result.output;
    }
}

TEST (RenderTool, AppliesPresetsThroughThePlugIn)
{
    TempFolder temp;
    const auto in = temp / "noise.wav";
    writeWav (in, noise (2, 24000), 48000.0);

    // A factory preset of the build: full right, deep rolloff.
    const auto preset = juce::File (BuildPaths::factoryPresets).getChildFile ("04_Hard Panned FX/01_Hard Side.tovipreset");
    ASSERT_TRUE (preset.existsAsFile());

    const auto viaPreset = temp / "preset.wav", viaOptions = temp / "options.wav";
    ASSERT_EQ (runTool ({ in.getFullPathName(), "--plugin", bundle, "--preset", preset.getFullPathName(),
                          "-o", viaPreset.getFullPathName() }).exitCode, 0);
    ASSERT_EQ (runTool ({ in.getFullPathName(), "--plugin", bundle, "--pan", "1", "--rolloff", "0.8", "--size", "1",
                          "--crossover", "0.5", "-o", viaOptions.getFullPathName() }).exitCode, 0);

    const auto a = readWav (viaPreset), b = readWav (viaOptions);
    ASSERT_EQ (a.getNumSamples(), b.getNumSamples());
    for (int ch = 0; ch < 2; ++ch)
        for (int n = 0; n < a.getNumSamples(); ++n)
            ASSERT_NEAR (a.getSample (ch, n), b.getSample (ch, n), 1e-6f) << ch << ", " << n;
}

TEST (RenderTool, ListsThePresetLibrary)
{
    // The installed factory presets, as the plug-in would find them.
    const auto machine = juce::File (std::getenv ("XDG_DATA_DIRS"));
    const auto factory = machine.getChildFile ("Hollbrink/Tovi/Factory Presets");
    ASSERT_TRUE (juce::File (BuildPaths::factoryPresets).copyDirectoryTo (factory));

    const auto result = runTool ({ "--list-presets" });
    machine.getChildFile ("Hollbrink").deleteRecursively();

    ASSERT_EQ (result.exitCode, 0) << result.output;
    for (const char* expected : { "General\n  Default\n  Natural", "Wide Room", "Hard Panned FX", "User Presets (user)\n  (none)" })
        EXPECT_TRUE (result.output.contains (expected)) << expected << "\n" << result.output;
}

namespace
{
    // A stereo 32-bit float WAV with the plain 44-byte header many programs write (JUCE's own
    // writer leaves room for more chunks).
    juce::MemoryBlock plainFloatWav (const juce::AudioBuffer<float>& audio, int sampleRate)
    {
        juce::MemoryOutputStream out;
        const auto frames = (juce::uint32) audio.getNumSamples();
        out.write ("RIFF", 4);
        out.writeInt ((int) (36 + frames * 8));
        out.write ("WAVEfmt ", 8);
        out.writeInt (16);
        out.writeShort (3);                     // IEEE float
        out.writeShort (2);
        out.writeInt (sampleRate);
        out.writeInt (sampleRate * 8);
        out.writeShort (8);
        out.writeShort (32);
        out.write ("data", 4);
        out.writeInt ((int) (frames * 8));
        for (int n = 0; n < audio.getNumSamples(); ++n)
            for (int ch = 0; ch < 2; ++ch)
                out.writeFloat (audio.getSample (ch, n));
        return out.getMemoryBlock();
    }

    juce::MemoryBlock encodedWith (juce::AudioFormat& format, const juce::AudioBuffer<float>& audio, int bitsPerSample)
    {
        juce::MemoryBlock bytes;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            format.createWriterFor (new juce::MemoryOutputStream (bytes, false), 48000.0, 2, bitsPerSample, {}, 0));
        if (writer != nullptr)
            writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
        writer.reset();
        return bytes;
    }

    // Where the samples start: after the data chunk's header ("SSND" also holds an offset and a
    // block size). -1 when there is no such chunk.
    int sampleDataStart (const juce::MemoryBlock& bytes, bool aiff)
    {
        const char* chunk = aiff ? "SSND" : "data";
        for (int i = 12; i + 4 <= (int) bytes.getSize(); ++i)
            if (std::memcmp (static_cast<const char*> (bytes.getData()) + i, chunk, 4) == 0)
                return i + (aiff ? 16 : 8);
        return -1;
    }
}

TEST (RenderTool, RefusesATruncatedInputUnlessAskedToRenderWhatItHolds)
{
    // Half a second of stereo noise, then the file cut off as a failed copy leaves it: the header
    // still promises 24000 frames.
    TempFolder temp;
    const auto audio = noise (2, 24000);
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;

    struct Case { const char* name; juce::MemoryBlock whole; bool isAiff; int bytesPerFrame; int keptBytes; };
    const Case cases[] = {
        { "the first 100 bytes of a float WAV", plainFloatWav (audio, 48000), false, 8, 100 },
        { "float WAV cut after 6000 and a half frames", encodedWith (wav, audio, 32), false, 8, -(6000 * 8 + 5) },
        { "16-bit AIFF cut after 1000 frames", encodedWith (aiff, audio, 16), true, 4, -(1000 * 4) },
    };

    for (const auto& c : cases)
    {
        const int dataStart = sampleDataStart (c.whole, c.isAiff);
        ASSERT_GT (dataStart, 0) << c.name;

        // keptBytes: the file's first bytes, or (negative) the header and this many data bytes.
        const int size = c.keptBytes > 0 ? c.keptBytes : dataStart - c.keptBytes;
        const int framesHeld = (size - dataStart) / c.bytesPerFrame;
        const auto cut = temp / (c.isAiff ? "cut.aiff" : "cut.wav");
        ASSERT_TRUE (cut.replaceWithData (c.whole.getData(), (size_t) size));

        // Refused, with the counts, and nothing written.
        const auto out = temp / "out.wav";
        const auto refused = runTool ({ cut.getFullPathName(), "--plugin", bundle, "-o", out.getFullPathName() });
        EXPECT_EQ (refused.exitCode, 1) << c.name << "\n" << refused.output;
        EXPECT_TRUE (refused.output.contains ("input is truncated: " + juce::String (framesHeld) + " of 24000 frames"))
            << c.name << "\n" << refused.output;
        EXPECT_FALSE (out.exists()) << c.name;

        // Asked to, it renders the frames the file holds, and says so.
        const auto rendered = runTool ({ cut.getFullPathName(), "--plugin", bundle, "--allow-truncated", "-o", out.getFullPathName() });
        EXPECT_EQ (rendered.exitCode, 0) << c.name << "\n" << rendered.output;
        EXPECT_TRUE (rendered.output.contains ("input is truncated")) << c.name << "\n" << rendered.output;
        EXPECT_EQ (readWav (out).getNumSamples(), framesHeld) << c.name;
        out.deleteFile();
    }

    // A file that ends inside its header, before the audio data, holds no audio at all: refused
    // either way.
    const auto whole = encodedWith (wav, audio, 32);
    ASSERT_GT (sampleDataStart (whole, false), 100);
    const auto headerOnly = temp / "header-only.wav";
    ASSERT_TRUE (headerOnly.replaceWithData (whole.getData(), 100));

    for (const auto& options : { juce::StringArray(), juce::StringArray ("--allow-truncated") })
    {
        auto arguments = juce::StringArray { headerOnly.getFullPathName(), "--plugin", bundle };
        arguments.addArray (options);
        const auto result = runTool (arguments);
        EXPECT_EQ (result.exitCode, 1) << result.output;
        EXPECT_TRUE (result.output.contains ("input is truncated")) << result.output;
    }
}

TEST (RenderTool, RefusesATruncatedFlacUnlessAskedToRenderWhatItHolds)
{
    // Half a second of 16-bit stereo noise as FLAC: noise hardly compresses, so the blocks follow
    // each other at about equal sizes through the file.
    TempFolder temp;
    juce::FlacAudioFormat flac;
    const auto whole = encodedWith (flac, noise (2, 24000), 16);
    ASSERT_GT (whole.getSize(), 40000u);

    // The stream header's block size (big-endian, after "fLaC" and the first metadata header).
    const auto* bytes = static_cast<const juce::uint8*> (whole.getData());
    const int blockSize = bytes[8] << 8 | bytes[9];
    ASSERT_GT (blockSize, 0);
    ASSERT_LT (blockSize, 12000);

    const auto out = temp / "out.wav";
    const auto render = [&] (const juce::File& input, bool allowTruncated)
    {
        out.deleteFile();
        auto arguments = juce::StringArray { input.getFullPathName(), "--plugin", bundle, "-o", out.getFullPathName() };
        if (allowTruncated)
            arguments.add ("--allow-truncated");
        return runTool (arguments);
    };

    // The whole file renders without a word about truncation.
    const auto complete = temp / "whole.flac";
    ASSERT_TRUE (complete.replaceWithData (whole.getData(), whole.getSize()));
    const auto rendered = render (complete, false);
    ASSERT_EQ (rendered.exitCode, 0) << rendered.output;
    EXPECT_FALSE (rendered.output.contains ("truncated")) << rendered.output;
    const auto wholeOutput = readWav (out);
    ASSERT_EQ (wholeOutput.getNumSamples(), 24000);

    // Cut in half: the blocks before the cut are there, the one it falls into and those after
    // it are not.
    const auto half = temp / "half.flac";
    ASSERT_TRUE (half.replaceWithData (whole.getData(), whole.getSize() / 2));

    const auto refused = render (half, false);
    EXPECT_EQ (refused.exitCode, 1) << refused.output;
    EXPECT_FALSE (out.exists());

    const auto counts = refused.output.fromFirstOccurrenceOf ("input is truncated: ", false, false)
                                      .upToFirstOccurrenceOf (" frames", false, false);
    ASSERT_TRUE (counts.endsWith (" of 24000")) << refused.output;
    const int framesHeld = counts.getIntValue();
    EXPECT_EQ (framesHeld % blockSize, 0) << framesHeld;
    EXPECT_GE (framesHeld, 12000 - 2 * blockSize);
    EXPECT_LE (framesHeld, 12000);

    // Asked to, it renders those frames, and they are the file's own audio: the same output as
    // the whole file's start.
    const auto allowed = render (half, true);
    EXPECT_EQ (allowed.exitCode, 0) << allowed.output;
    EXPECT_TRUE (allowed.output.contains ("input is truncated: " + counts + " frames")) << allowed.output;
    const auto halfOutput = readWav (out);
    ASSERT_EQ (halfOutput.getNumSamples(), framesHeld);
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ (std::memcmp (halfOutput.getReadPointer (ch), wholeOutput.getReadPointer (ch),
                                sizeof (float) * (size_t) framesHeld), 0) << "channel " << ch;

    // Cut after the stream header, before the first block: no audio at all, refused either way.
    const auto headerOnly = temp / "header-only.flac";
    ASSERT_TRUE (headerOnly.replaceWithData (whole.getData(), 42 + 4));
    for (const bool allowTruncated : { false, true })
    {
        const auto result = render (headerOnly, allowTruncated);
        EXPECT_EQ (result.exitCode, 1) << result.output;
        EXPECT_TRUE (result.output.contains ("input is truncated")) << result.output;
        EXPECT_FALSE (out.exists());
    }
}
