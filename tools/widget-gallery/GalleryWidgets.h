#pragma once

#include "tools/widget-gallery/GallerySheet.h"

class HBAssetManager;

// The widgets on the gallery sheet, configured with the editor's images, fonts and styles. Each
// add...Widgets function adds its rows; a new widget needs a function here (or a few lines in an
// existing one) and a call in main.cpp.
namespace GalleryWidgets
{
    void addButtons (GallerySheet& sheet, HBAssetManager& assets);
    void addKnobs (GallerySheet& sheet, HBAssetManager& assets);
    void addTooltips (GallerySheet& sheet, HBAssetManager& assets);
    void addRadar (GallerySheet& sheet, HBAssetManager& assets);
    void addCorrelationMeters (GallerySheet& sheet, HBAssetManager& assets);
    void addLists (GallerySheet& sheet, HBAssetManager& assets);
}
