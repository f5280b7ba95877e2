// widget-gallery: draws every widget of the toolkit in each of its states into one PNG sheet,
// with the editor's artwork from an asset archive, or with no archive (every widget in its
// placeholder look).
//
//   widget-gallery OUT.png [ARCHIVE.hba]
//
// An archive that is named but cannot be opened is an error, so a wrong path never silently
// gives the placeholder sheet.

#include "editor/HBAssetManager.h"
#include "presets/SafeFileWriter.h"
#include "tools/widget-gallery/GallerySheet.h"
#include "tools/widget-gallery/GalleryWidgets.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
    int fail (const juce::String& message)
    {
        std::cerr << "widget-gallery: " << message << std::endl;
        return 1;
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
}

int main (int argc, char** argv)
{
    if (argc < 2 || argc > 3)
        return fail ("usage: widget-gallery OUT.png [ARCHIVE.hba]");

    const juce::ScopedJuceInitialiser_GUI juce;

    const auto output = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));
    const auto archivePath = argc == 3 ? juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[2])).getFullPathName()
                                       : juce::String();

    HBAssetManager assets (archivePath);
    if (archivePath.isNotEmpty() && ! assets.isOpen())
        return fail ("cannot open the asset archive " + archivePath);

    GallerySheet sheet (assets.loadFont ("overpass-regular.otf"));
    GalleryWidgets::addButtons (sheet, assets);
    GalleryWidgets::addKnobs (sheet, assets);
    GalleryWidgets::addTooltips (sheet, assets);
    GalleryWidgets::addRadar (sheet, assets);
    GalleryWidgets::addCorrelationMeters (sheet, assets);
    GalleryWidgets::addLists (sheet, assets);

    if (! writePng (sheet.render(), output))
        return fail ("cannot write " + output.getFullPathName());

    std::cout << output.getFullPathName() << std::endl;
    return 0;
}
