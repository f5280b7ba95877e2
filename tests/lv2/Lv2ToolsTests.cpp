// The built Tovi.lv2 as third-party LV2 tools see it: lilv's lv2info and lv2apply, and sord's
// validator with the LV2 schemas, each run as its own process on real files.

#include "BuildPaths.h"
#include "tests/support/ProcessRun.h"
#include "tests/support/TempFolder.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

namespace
{
    // The URI lv2info and lv2apply are given to pick the plug-in out of the bundles lilv finds
    // along LV2_PATH.
    constexpr const char* uri = "https://hollbrink.audio/plugins/tovi";

    // Every tool runs as a child process; the result carries its exit code and its output, which
    // the tests print when a check fails.
    ProcessRun run (const juce::StringArray& command) { return runProcess (command); }

    juce::File bundle() { return juce::File (BuildPaths::lv2Bundle); }

    // Stereo noise, different in each channel, written as a 32-bit float WAV.
    juce::File writeNoise (const juce::File& file, double rate, int length)
    {
        juce::AudioBuffer<float> audio (2, length);
        // A fixed seed gives the same noise on every run, so a failing case can be repeated; the
        // second channel continues the sequence and so differs from the first.
        std::mt19937 rng (7);
        std::uniform_real_distribution<float> noise (-0.5f, 0.5f);
        for (int ch = 0; ch < 2; ++ch)
            for (int n = 0; n < length; ++n)
                audio.setSample (ch, n, noise (rng));

        juce::WavAudioFormat wav;
        // 32-bit samples keep the input free of any rounding a narrower format would add before
        // either plug-in sees it.
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), rate, 2, 32, {}, 0));
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return from a void function
        // only; the file is returned regardless, and a missing writer then shows up again when
        // readAudio cannot read it.
        EXPECT_NE (writer, nullptr);
        if (writer != nullptr)
            writer->writeFromAudioSampleBuffer (audio, 0, length);
        return file;
    }

    juce::AudioBuffer<float> readAudio (const juce::File& file)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
        if (reader == nullptr)
        {
            // On failure the empty buffer has no channels, so the callers' channel-count
            // assertions stop the test.
            ADD_FAILURE() << "cannot read " << file.getFullPathName();
            return {};
        }
        // The buffer takes its size from the file, so length mismatches between the two renders
        // reach the length checks instead of being hidden.
        juce::AudioBuffer<float> audio ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
        return audio;
    }

    // The lines of lv2info's description of one port ("Port 4:" up to the next port).
    juce::String portDescription (const juce::String& lv2info, int index)
    {
        const auto header = "Port " + juce::String (index) + ":";
        // The text after "Port 4:" up to the next "Port " header; for the last port it runs to the
        // end of the output.
        return lv2info.fromFirstOccurrenceOf (header, false, false).upToFirstOccurrenceOf ("Port ", false, false);
    }

    juce::String field (const juce::String& description, const juce::String& name)
    {
        // One "Name: value" line of a port description, trimmed: for "Symbol:      pan" it gives
        // "pan", and an empty string when the field is missing.
        return description.fromFirstOccurrenceOf (name + ":", false, false).upToFirstOccurrenceOf ("\n", false, false).trim();
    }
}

class Lv2Tools : public ::testing::Test
{
protected:
    // lilv finds plug-ins and the LV2 specifications along LV2_PATH: the build's bundle, and the
    // specifications Debian's lv2-dev installs (a Tovi installed there would stand in for the
    // bundle under test).
    static void SetUpTestSuite()
    {
        // The folder holding the built Tovi.lv2, then the system specifications; set once before
        // any test, and inherited by every tool run as a child process.
        const auto path = bundle().getParentDirectory().getFullPathName() + ":/usr/lib/lv2";
        setenv ("LV2_PATH", path.toRawUTF8(), 1);
    }

    // An installed copy carries the same URI, so lilv could pick it instead of the build; the test
    // refuses to run while one exists.
    void SetUp() override { ASSERT_FALSE (juce::File ("/usr/lib/lv2/Tovi.lv2/manifest.ttl").exists()) << "remove the installed Tovi.lv2 to test the built one"; }
};

TEST_F (Lv2Tools, Lv2infoListsTheFourControlInputsWithNamesRangesAndDefaults)
{
    const auto info = run ({ "lv2info", uri });
    ASSERT_EQ (info.exitCode, 0) << info.output;
    // lv2info pads its labels to a fixed column, so the spaces are part of the expected text.
    EXPECT_TRUE (info.output.contains ("Name:              Tovi")) << info.output;
    EXPECT_TRUE (info.output.contains ("Class:             Spatial Plugin")) << info.output;

    struct Expected { int port; const char* symbol; const char* name; };
    const Expected controls[] = { { 4, "pan", "Pan" }, { 5, "rolloff", "Rolloff" }, { 6, "size", "Size" },
                                  { 7, "crossover_freq", "Crossover Freq" } };

    for (const auto& control : controls)
    {
        const auto port = portDescription (info.output, control.port);
        // Ports 4 to 7 follow the four audio ports 0 to 3, in the order pan, rolloff, size,
        // crossover_freq.
        EXPECT_TRUE (port.contains ("lv2core#ControlPort") && port.contains ("lv2core#InputPort")) << port;
        EXPECT_EQ (field (port, "Symbol"), control.symbol) << port;
        EXPECT_EQ (field (port, "Name"), control.name) << port;
        EXPECT_EQ (field (port, "Minimum").getFloatValue(), 0.0f) << port;
        EXPECT_EQ (field (port, "Maximum").getFloatValue(), 1.0f) << port;
        EXPECT_EQ (field (port, "Default").getFloatValue(), 0.5f) << port;
    }

    // The four audio ports, and nothing else.
    for (int audioPort = 0; audioPort < 4; ++audioPort)
        EXPECT_TRUE (portDescription (info.output, audioPort).contains ("lv2core#AudioPort")) << audioPort;
    // With no "Port 8:" the plug-in has exactly the eight ports checked above.
    EXPECT_FALSE (info.output.contains ("Port 8:"));
}

TEST_F (Lv2Tools, Lv2applyRendersWhatTheVst3RendersThroughTovirender)
{
    const TempFolder folder;
    // One second of audio at 48 kHz.
    const auto input = writeNoise (folder / "noise.wav", 48000.0, 48000);

    struct Settings { float pan, rolloff, size, crossover; };
    // The last case puts rolloff, size and crossover at the bottom of their range with pan
    // centred.
    const Settings cases[] = { { 0.8f, 0.5f, 1.0f, 0.3f }, { 0.1f, 0.9f, 0.6f, 0.85f }, { 0.5f, 0.0f, 0.0f, 0.0f } };

    for (const auto& s : cases)
    {
        const auto label = juce::String (s.pan) + " " + juce::String (s.rolloff) + " " + juce::String (s.size) + " " + juce::String (s.crossover);
        const auto viaLv2 = folder / "lv2.wav";
        const auto viaVst3 = folder / "vst3.wav";

        // lv2apply sets each control port by its symbol with -c; ports left out would keep their
        // defaults.
        const auto lv2apply = run ({ "lv2apply", "-i", input.getFullPathName(), "-o", viaLv2.getFullPathName(),
                                     "-c", "pan", juce::String (s.pan), "-c", "rolloff", juce::String (s.rolloff),
                                     "-c", "size", juce::String (s.size), "-c", "crossover_freq", juce::String (s.crossover), uri });
        ASSERT_EQ (lv2apply.exitCode, 0) << label << "\n" << lv2apply.output;

        // The same input and settings through the VST3 build, so the two formats can be compared
        // sample by sample.
        const auto render = run ({ BuildPaths::renderProgram, input.getFullPathName(), "--plugin", BuildPaths::vst3Bundle,
                                   "--pan", juce::String (s.pan), "--rolloff", juce::String (s.rolloff),
                                   "--size", juce::String (s.size), "--crossover", juce::String (s.crossover),
                                   "-o", viaVst3.getFullPathName() });
        ASSERT_EQ (render.exitCode, 0) << label << "\n" << render.output;

        const auto a = readAudio (viaLv2);
        const auto b = readAudio (viaVst3);
        const auto original = readAudio (input);
        ASSERT_EQ (a.getNumChannels(), 2);
        ASSERT_EQ (b.getNumChannels(), 2);
        // Both outputs must keep the input's length, so the sample-by-sample comparison lines up.
        ASSERT_EQ (a.getNumSamples(), original.getNumSamples());
        ASSERT_EQ (b.getNumSamples(), original.getNumSamples());

        // worst is the largest gap between the two renders; change is the largest gap between the
        // LV2 render and the input.
        float worst = 0.0f, change = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
            for (int n = 0; n < a.getNumSamples(); ++n)
            {
                worst = std::max (worst, std::abs (a.getSample (ch, n) - b.getSample (ch, n)));
                change = std::max (change, std::abs (a.getSample (ch, n) - original.getSample (ch, n)));
            }

        // tovi-render writes 24-bit samples: within half a step (6e-8) of what it computed.
        EXPECT_LE (worst, 1e-6f) << label;
        EXPECT_GT (change, 0.01f) << label;   // the effect is at work
    }
}

TEST_F (Lv2Tools, TheBundleDeclaresAStableVersionThatGrowsWithTheRelease)
{
    // Hosts show a plug-in whose minor version is 0 or odd as an unstable development build.
    const auto turtle = bundle().getChildFile ("Tovi.ttl").loadFileAsString();
    const auto number = [&] (const char* property)
    {
        // The value after the first occurrence of the property, up to the ";" that ends the
        // statement.
        return turtle.fromFirstOccurrenceOf (property, false, false).upToFirstOccurrenceOf (";", false, false).trim();
    };

    // For a version "1.4.2" the expected minorVersion is 2 * (1000 * 1 + 4) = 2008 and
    // microVersion is 2; doubling keeps it even, and it is 0 only for a 0.0 release, which the
    // next checks reject.
    const auto release = juce::StringArray::fromTokens (BuildPaths::version, ".", "");
    ASSERT_EQ (release.size(), 3);
    EXPECT_EQ (number ("lv2:minorVersion"), juce::String (2 * (1000 * release[0].getIntValue() + release[1].getIntValue())));
    EXPECT_EQ (number ("lv2:microVersion"), release[2]);
    EXPECT_GT (number ("lv2:minorVersion").getIntValue(), 0);
    EXPECT_EQ (number ("lv2:minorVersion").getIntValue() % 2, 0);
}

TEST_F (Lv2Tools, TheBundlesTurtlePassesSordValidateWithTheLv2Schemas)
{
    // The LV2 specifications and schemas as Debian's lv2-dev installs them.
    const auto packageFiles = run ({ "dpkg", "-L", "lv2-dev" });
    // dpkg fails when lv2-dev is not installed, and the schemas would then be missing from the
    // validation.
    ASSERT_EQ (packageFiles.exitCode, 0) << packageFiles.output;

    juce::StringArray command { "sord_validate" };
    for (const auto& line : juce::StringArray::fromLines (packageFiles.output))
        if (line.startsWith ("/usr/lib/lv2/") && line.endsWith (".ttl"))
            command.add (line);
    // More than 20 schema files guards against a listing that names hardly any of the
    // specifications.
    ASSERT_GT (command.size(), 20);

    const auto ownFiles = bundle().findChildFiles (juce::File::findFiles, false, "*.ttl");
    ASSERT_EQ (ownFiles.size(), 3);   // manifest.ttl, Tovi.ttl, presets.ttl
    for (const auto& file : ownFiles)
        command.add (file.getFullPathName());

    // One sord_validate run over the schemas and the bundle's files, so the bundle is checked
    // against the LV2 classes and properties it uses.
    const auto result = run (command);
    EXPECT_EQ (result.exitCode, 0) << result.output;
    EXPECT_TRUE (result.output.startsWith ("Found 0 errors")) << result.output;
    // Warnings count as failures too, even when the error count is zero.
    EXPECT_FALSE (result.output.containsIgnoreCase ("warning")) << result.output;
}
