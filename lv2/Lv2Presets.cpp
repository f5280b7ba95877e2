/*
 * Reads the factory presets from a folder holding one subfolder per category and preset files
 * inside each. For each preset it keeps the file's bytes, its display category and name, and its
 * decoded values, and builds its URI from the names. Folders and files are taken in file-name
 * order. One bad file fails the whole read: the result is empty and the error names the file.
 */
#include "lv2/Lv2Presets.h"

#include "lv2/Lv2Ports.h"
#include "presets/PresetFormat.h"
#include "presets/PresetLibrary.h"

#include <cmath>
#include <set>

namespace Lv2Presets
{
    juce::String Preset::uri() const
    {
        return juce::String (Lv2Ports::presetUriPrefix) + uriPart (category) + "/" + uriPart (name);
    }

    // Lower-cases the name and keeps runs of ASCII letters and digits joined by single dashes; for
    // example, "Crossover Freq!" gives "crossover-freq". Any other character, non-ASCII letters
    // included, only separates runs.
    juce::String uriPart (const juce::String& name)
    {
        juce::String part;
        bool separated = false;

        for (auto c : name.toLowerCase())
        {
            if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            {
                // A dash goes only between two runs, so leading, trailing or repeated separators
                // add none.
                if (separated && part.isNotEmpty())
                    part << '-';
                part << juce::String::charToString (c);
                separated = false;
            }
            else
            {
                separated = true;
            }
        }

        return part;
    }

    namespace
    {
        juce::Array<juce::File> sortedChildren (const juce::File& folder, int whatToFind, const juce::String& pattern)
        {
            auto children = folder.findChildFiles (whatToFind, false, pattern);
            // Sorting by file name keeps the order from depending on how the file system lists the
            // children.
            std::sort (children.begin(), children.end(),
                       [] (const juce::File& a, const juce::File& b) { return a.getFileName() < b.getFileName(); });
            return children;
        }
    }

    std::vector<Preset> read (const juce::File& factoryFolder, juce::String& error)
    {
        std::vector<Preset> presets;
        std::set<juce::String> uris;

        for (const auto& folder : sortedChildren (factoryFolder, juce::File::findDirectories, "*"))
        {
            for (const auto& file : sortedChildren (folder, juce::File::findFiles, "*." + juce::String (PresetFormat::fileExtension)))
            {
                Preset preset;
                preset.category = PresetLibrary::makeDisplayName (folder.getFileName(), false);
                preset.name = PresetLibrary::makeDisplayName (file.getFileName(), false);

                const auto bytes = readPresetFileData (file);
                const auto payload = bytes.has_value() ? decodePreset (*bytes) : std::nullopt;

                // The payload must hold four bytes for every parameter value read below.
                if (! payload.has_value() || payload->getSize() < 4 * (size_t) ParameterIndex::count)
                {
                    error = file.getFullPathName() + ": not a preset file the plug-in accepts";
                    return {};
                }

                // The undecoded file, not the payload, is kept.
                preset.file = *bytes;

                juce::MemoryInputStream in (*payload, false);
                for (auto& value : preset.values)
                {
                    value = in.readFloat();

                    // NaN or infinity is refused, since clamping cannot bring NaN into range.
                    if (! std::isfinite (value))
                    {
                        error = file.getFullPathName() + ": a value that is not a number";
                        return {};
                    }

                    // As the parameter takes it.
                    value = juce::jlimit (0.0f, 1.0f, value);
                }

                // A name made only of punctuation or non-ASCII letters, such as "***", would give
                // an empty URI part.
                if (uriPart (preset.category).isEmpty() || uriPart (preset.name).isEmpty())
                {
                    error = file.getFullPathName() + ": a name without a letter or digit for the preset's URI";
                    return {};
                }

                // Names differing only in case or punctuation, such as "Big Room" and "big-room",
                // give the same URI.
                if (! uris.insert (preset.uri()).second)
                {
                    error = file.getFullPathName() + ": a second preset with the URI " + preset.uri();
                    return {};
                }

                presets.push_back (std::move (preset));
            }
        }

        // An empty folder also sets the error, so an empty result always comes with one.
        if (presets.empty())
            error = factoryFolder.getFullPathName() + " holds no presets";

        return presets;
    }
}
