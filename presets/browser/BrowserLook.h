#pragma once

#include "presets/browser/PMList.h"
#include "presets/browser/PMModalDialogue.h"
#include "presets/browser/PMNotice.h"
#include "presets/browser/PMPanel.h"
#include "presets/browser/PMRevealButton.h"
#include "presets/browser/PMSaveAs.h"
#include "presets/browser/RevealButtonStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

// The preset browser's look: its two fonts (Overpass Regular and SemiBold) and its images, all
// compiled into the program, and the fonts, colours, images and sizes its widgets are given.
// Only the preset bar's font and arrows are the editor's, handed in as a RevealButtonStyle.
//
// The look sets what a widget shows, nothing of where it sits, what it is added to or whom it
// tells: the view does that.
class BrowserLook
{
public:
    // Loads the fonts and images. Decoded images are shared through JUCE's image cache, so a new
    // editor does not decode them again.
    BrowserLook();

    // The "Delete preset?" confirmation: its labels' fonts and its two buttons.
    void apply (PMModalDialogue& dialogue) const;

    // The notice of a failed save or deletion: the confirmation's look, with one button.
    void apply (PMNotice& notice) const;

    // The save panel: its caption, the name field's font and colours, its three buttons and the
    // colour of its failure message.
    void apply (PMSaveAs& savePanel) const;

    // The four header buttons.
    void apply (PMPanel& buttonPanel) const;

    // A list's font, which its rows take.
    void apply (PMList& list) const;

    // The delete button of a deletable row: the trash icon at 18 x 18.
    void applyToDeleteButton (PMSimpleButton& button) const;

    // The preset bar: the editor's `style` with its font at `fontHeight`, the name centred, and
    // the arrows' images and size when the style shows arrows.
    static void apply (PMRevealButton& presetBar, const RevealButtonStyle& style);

    juce::Image categoryCaption, presetCaption;   // "CATEGORY" and "PRESET" above the lists
    std::array<juce::Image, 9> frameImages;       // top-left, top, top-right, left, centre, right, bottom-left, bottom, bottom-right

private:
    juce::Typeface::Ptr regularTypeface, semiBoldTypeface;
    juce::Image trashImage, trashDownImage;
};
