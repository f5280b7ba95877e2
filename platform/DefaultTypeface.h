#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <thread>

// The typeface JUCE draws a plain juce::Font in (its default sans-serif), found without JUCE's
// look through every font file of the machine.
//
// On Linux JUCE makes that choice from the family names of all the fonts below its font folders,
// which it learns by opening every font file once per process. The choice itself needs far less:
// JUCE takes the first of a short list of well-known families that is installed (Verdana,
// Bitstream Vera Sans, Luxi Sans, Liberation Sans, DejaVu Sans), and of that family the face
// styled "Regular", else the first of its styles in JUCE's order. The locator answers the same
// question from the font cache the system keeps anyway (fontconfig's, which it only reads, through
// a private configuration: nothing of the process's own fontconfig set-up changes): it lists
// the same folders and files as JUCE, takes each file's family names from the cache, and opens
// with FreeType only the few files that may hold one of those families, to learn their names,
// styles and flags exactly as JUCE reads them. Files the cache does not describe are opened too.
//
// When no family of the list is installed (JUCE then falls back to a looser match over every
// family name) the locator does not answer, and JUCE's own default typeface is used.
namespace DefaultTypeface
{
    // One face of one font file, and the name and style JUCE gives the typeface made from it.
    struct Location
    {
        juce::File file;
        int faceIndex = 0;
        juce::String name, style;
    };

    // The face JUCE's default sans-serif typeface is made from in this process's setting (its font
    // folders as JUCE finds them: $JUCE_FONT_PATH, else the <dir> entries of the system's
    // fonts.conf), or nothing when only JUCE's own look through every font can tell.
    std::optional<Location> locateSansSerif();

    // A font (JUCE's default height) on that typeface: the same typeface object for the whole
    // process, located once and kept until JUCE shuts down. juce::Font() when it cannot be
    // located, or off Linux, where JUCE asks the system and is quick anyway.
    juce::Font sansSerif();

    // Locates the typeface on a thread of its own while it lives (and waits for that thread when
    // it goes), so that the first sansSerif() finds it ready, or waits only for the rest.
    class LocateAhead
    {
    public:
        LocateAhead();
        ~LocateAhead();

    private:
        std::thread thread;

        JUCE_DECLARE_NON_COPYABLE (LocateAhead)
    };
}
