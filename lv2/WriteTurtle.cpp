// Writes the LV2 bundle's Turtle files into the bundle folder given on the command line, with the
// factory presets of the factory preset folder published as LV2 presets.

#include "lv2/Lv2Turtle.h"

#include <iostream>

int main (int argc, char* argv[])
{
    // Wrong usage exits with 2, so a caller can tell it apart from the failures below, which exit
    // with 1.
    if (argc != 3)
    {
        std::cerr << "usage: tovi-lv2-turtle BUNDLE_FOLDER FACTORY_PRESETS_FOLDER\n";
        return 2;
    }

    // A relative argument is resolved against the current working folder, and an absolute one is
    // taken as it stands.
    const auto argumentFile = [] (const char* argument)
    {
        return juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argument));
    };

    const auto bundle = argumentFile (argv[1]);
    const auto factoryPresets = argumentFile (argv[2]);

    juce::String error;
    // An empty preset list ends the run before anything is written, reporting whatever `error`
    // holds.
    const auto presets = Lv2Presets::read (factoryPresets, error);
    if (presets.empty())
    {
        std::cerr << "tovi-lv2-turtle: " << error << "\n";
        return 1;
    }

    // This also succeeds when the folder already exists, so earlier files in it get overwritten.
    if (! bundle.createDirectory())
    {
        std::cerr << "tovi-lv2-turtle: cannot create " << bundle.getFullPathName() << "\n";
        return 1;
    }

    const std::pair<const char*, juce::String> files[] = { { Lv2Turtle::manifestFileName, Lv2Turtle::manifest (presets) },
                                                           { Lv2Turtle::pluginFileName, Lv2Turtle::plugin() },
                                                           { Lv2Turtle::presetsFileName, Lv2Turtle::presets (presets) } };
    for (const auto& [name, text] : files)
    {
        // Written without Unicode header bytes and with "\n" line endings. The first failure stops
        // the loop, so files already written stay in place.
        if (! bundle.getChildFile (name).replaceWithText (text, false, false, "\n"))
        {
            std::cerr << "tovi-lv2-turtle: cannot write " << bundle.getChildFile (name).getFullPathName() << "\n";
            return 1;
        }
    }
    return 0;
}
