// Writes the LV2 bundle's Turtle files into the bundle folder given on the command line.

#include "lv2/Lv2Turtle.h"

#include <iostream>

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: tovi-lv2-turtle BUNDLE_FOLDER\n";
        return 2;
    }

    const juce::File bundle (juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1])));
    if (! bundle.createDirectory())
    {
        std::cerr << "tovi-lv2-turtle: cannot create " << bundle.getFullPathName() << "\n";
        return 1;
    }

    const std::pair<const char*, juce::String> files[] = { { Lv2Turtle::manifestFileName, Lv2Turtle::manifest() },
                                                           { Lv2Turtle::pluginFileName, Lv2Turtle::plugin() } };
    for (const auto& [name, text] : files)
    {
        if (! bundle.getChildFile (name).replaceWithText (text, false, false, "\n"))
        {
            std::cerr << "tovi-lv2-turtle: cannot write " << bundle.getChildFile (name).getFullPathName() << "\n";
            return 1;
        }
    }
    return 0;
}
