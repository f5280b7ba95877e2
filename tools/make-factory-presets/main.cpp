// make-factory-presets TABLE OUTDIR
//
// Builds the factory preset files from the readable table (presets/factory/FactoryPresets.csv)
// with the plug-in's own code: the processor writes its parameter set in preset mode and the
// preset header is put in front of it, exactly as a preset saved by a user.

#include "plugin/ToviAudioProcessor.h"
#include "presets/PresetFormat.h"

#include <iostream>

namespace
{
    // Writes the message to stderr under the tool's name and returns 1, so main can end with
    // return fail (...) as its exit status.
    int fail (const juce::String& message)
    {
        std::cerr << "make-factory-presets: " << message << std::endl;
        return 1;
    }

    // Guards the two name columns, which become a folder and a file under OUTDIR. Empty names, "."
    // and "..", any slash or backslash, and leading or trailing blanks are refused, so "Rooms " or
    // "../x" fail.
    bool isSafeName (const juce::String& name)
    {
        return name.isNotEmpty() && name != "." && name != ".."
               && ! name.containsAnyOf ("/\\") && name.trim() == name;
    }
}

int main (int argc, char* argv[])
{
    if (argc != 3)
        return fail ("usage: make-factory-presets TABLE OUTDIR");

    const juce::ScopedJuceInitialiser_GUI juce;
    const juce::File table (juce::String::fromUTF8 (argv[1]));
    const juce::File outDir (juce::String::fromUTF8 (argv[2]));

    juce::StringArray lines;
    table.readLines (lines);

    ToviAudioProcessor processor;
    bool seenHeader = false;
    int written = 0;

    // OUTDIR is emptied first, so presets gone from the table do not linger, and the exists()
    // check below only finds names repeated within this run.
    outDir.deleteRecursively();

    for (int lineNumber = 1; lineNumber <= lines.size(); ++lineNumber)
    {
        const auto line = lines[lineNumber - 1].trim();
        if (line.isEmpty() || line.startsWith ("#"))
            continue;

        // There is no quoting: a comma always splits, so no name or value can hold one.
        auto fields = juce::StringArray::fromTokens (line, ",", "");
        fields.trim();

        const auto where = table.getFileName() + ":" + juce::String (lineNumber) + ": ";
        // This is checked before the header is skipped, so the column-name line needs six fields
        // too.
        if (fields.size() != 6)
            return fail (where + "expected 6 fields, found " + juce::String (fields.size()));

        if (! seenHeader)
        {
            seenHeader = true;   // the column names
            continue;
        }

        if (! isSafeName (fields[0]) || ! isSafeName (fields[1]))
            return fail (where + "unusable folder or file name");

        for (int i = 0; i < ParameterIndex::count; ++i)
        {
            const auto& text = fields[2 + i];
            const float value = text.getFloatValue();
            // Only digits and dots pass, and the value must lie in 0..1: "0.75" is taken, "1.5"
            // fails the range, and "-0.2" or "1e-1" fail the characters.
            if (! text.containsOnly ("0123456789.") || value < 0.0f || value > 1.0f)
                return fail (where + "'" + text + "' is not a value from 0 to 1");
            // One processor serves every row, and each row sets parameters 0 to
            // ParameterIndex::count - 1 again before its record is written.
            processor.getParameters()[i]->setValueNotifyingHost (value);
        }

        juce::MemoryBlock preset;
        processor.writeParameterSet (preset, ToviAudioProcessor::RecordMode::preset);
        encodePreset (preset);

        const auto folder = outDir.getChildFile (fields[0]);
        const auto file = folder.getChildFile (presetFileName (fields[1]));
        if (file.exists())
            return fail (where + "a second preset named " + fields[0] + "/" + fields[1]);

        if (! folder.createDirectory() || ! file.replaceWithData (preset.getData(), preset.getSize()))
            return fail ("cannot write " + file.getFullPathName());

        ++written;
    }

    // A table with only a header, comments or blank lines ends here as a failure.
    if (written == 0)
        return fail (table.getFullPathName() + " holds no presets");

    std::cout << "Wrote " << written << " factory presets to " << outDir.getFullPathName() << std::endl;
    return 0;
}
