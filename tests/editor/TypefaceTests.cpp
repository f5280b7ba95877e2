// The editor's typefaces without JUCE's look through the machine's fonts.
//
//  - A typeface on font bytes (OutlineTypeface) draws exactly as JUCE's own typeface on the same
//    bytes: glyph outlines, advances, kerning, metrics, pixels.
//  - The located default typeface is the one JUCE draws a plain font in, for settings of fonts
//    installed in a private font folder (each in a fresh process, where JUCE makes its choice).
//  - Opening the editor, and showing the host's menu for a parameter, reads none of the machine's
//    other font files, which JUCE's own default typeface reads every one of.

#include "AssetTestPaths.h"
#include "BuildPaths.h"
#include "editor/ToviAudioProcessorEditor.h"
#include "platform/OutlineTypeface.h"
#include "tests/support/FontFolders.h"
#include "tests/support/ProcessRun.h"
#include "tests/support/RenamedFont.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempFolder.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <vector>

namespace
{
    juce::MemoryBlock fileBytes (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        return bytes;
    }

    // Glyph outlines, advances, kerned widths and metrics of a typeface over a sample of text.
    juce::String describe (juce::Typeface& typeface)
    {
        juce::String description;
        description << typeface.getName() << "|" << typeface.getStyle() << "|" << typeface.getAscent() << "\n";

        const juce::String sample (juce::CharPointer_UTF8 ("Default 30 0 v1.0.2 AVATo Ta LT fi 100% 2.0 ms 430 Hz"
                                                           " \xc3\xa9\xc3\xbc\xe2\x82\xac\xe4\xb8\xad"));

        for (auto c = sample.getCharPointer(); ! c.isEmpty();)
        {
            const auto character = c.getAndAdvance();
            juce::Path outline;
            typeface.getOutlineForGlyph ((int) character, outline);
            description << (int) character << ":" << outline.toString() << ":"
                        << typeface.getStringWidth (juce::String::charToString (character)) << "\n";
        }

        for (const auto* pair : { "AV", "AT", "To", "Ta", "LT", "Yo", "P.", "v1", "r." })
            description << pair << "=" << typeface.getStringWidth (pair) << "\n";

        return description;
    }

    juce::Image drawn (const juce::Font& font, float height)
    {
        juce::Image image (juce::Image::ARGB, 420, 48, true);
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        g.setFont (font.withHeight (height));
        g.drawText ("Default Preset 30 cm v1.0.2 AVATo", 2, 2, 416, 44, juce::Justification::centredLeft, true);
        return image;
    }

    bool samePixels (const juce::Image& a, const juce::Image& b)
    {
        const juce::Image::BitmapData x (a, juce::Image::BitmapData::readOnly), y (b, juce::Image::BitmapData::readOnly);

        for (int row = 0; row < a.getHeight(); ++row)
            if (std::memcmp (x.getLinePointer (row), y.getLinePointer (row), (size_t) (a.getWidth() * x.pixelStride)) != 0)
                return false;

        return true;
    }
}

TEST (OutlineTypeface, DrawsEveryFontOfTheProductAsJucesOwnTypeface)
{
    const juce::String fonts[] {
        AssetTestPaths::overpassRegular,     // the archive's and the browser's Overpass
        AssetTestPaths::overpassSemiBold,    // the browser's list rows
        AssetTestPaths::roboto,              // the archive's Roboto
        "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf",   // cubic outlines, when installed
    };

    for (const auto& path : fonts)
    {
        SCOPED_TRACE (path.toStdString());
        const juce::File file (path);

        if (! file.existsAsFile())
        {
            EXPECT_TRUE (path.startsWith ("/usr/share")) << "a font of the build is missing";
            continue;
        }

        const auto bytes = fileBytes (file);
        auto ours = OutlineTypeface::fromMemory (bytes.getData(), bytes.getSize());
        auto juces = juce::Typeface::createSystemTypefaceFor (bytes.getData(), bytes.getSize());
        ASSERT_TRUE (ours != nullptr);
        ASSERT_TRUE (juces != nullptr);

        EXPECT_EQ (describe (*juces), describe (*ours));

        for (const auto height : { 12.0f, 14.0f, 15.5f, 16.0f, 30.0f })
            EXPECT_TRUE (samePixels (drawn (juce::Font (juces), height), drawn (juce::Font (ours), height))) << "height " << height;
    }
}

TEST (OutlineTypeface, RefusesBytesThatAreNoFont)
{
    const char junk[] = "this is no font at all, just some bytes of text";
    EXPECT_TRUE (OutlineTypeface::fromMemory (junk, sizeof (junk)) == nullptr);
    EXPECT_TRUE (OutlineTypeface::fromMemory (junk, 0) == nullptr);
    EXPECT_TRUE (OutlineTypeface::fromMemory (nullptr, 100) == nullptr);

    // A font cut short after its table directory.
    const auto roboto = fileBytes (juce::File (AssetTestPaths::roboto));
    EXPECT_TRUE (OutlineTypeface::fromMemory (roboto.getData(), 200) == nullptr);

    EXPECT_TRUE (OutlineTypeface::fromFile (juce::File ("/nonexistent/font.ttf"), 0, "Font", "Regular") == nullptr);
}

TEST (DefaultTypeface, TheEditorsMenuLookDrawsMenusAsJucesOwnLook)
{
    ToviAudioProcessorEditor::LAF editors;
    juce::LookAndFeel_V4 juces;

    const auto draw = [] (juce::LookAndFeel& look, const juce::String& text, bool highlighted)
    {
        int width = 0, height = 0;
        look.getIdealPopupMenuItemSize (text, false, -1, width, height);
        juce::Image image (juce::Image::ARGB, juce::jmax (1, width), juce::jmax (1, height), true);
        juce::Graphics g (image);
        look.drawPopupMenuBackground (g, image.getWidth(), image.getHeight());
        look.drawPopupMenuItem (g, image.getBounds(), false, true, highlighted, false, false, text, "Ctrl+A", nullptr, nullptr);
        return image;
    };

    for (const auto* text : { "Automate", "MIDI Learn", "Edit Automation of Size...", "" })
        for (const auto highlighted : { false, true })
        {
            const auto expected = draw (juces, text, highlighted), actual = draw (editors, text, highlighted);
            ASSERT_EQ (expected.getBounds(), actual.getBounds()) << text;
            EXPECT_TRUE (samePixels (expected, actual)) << text << (highlighted ? ", highlighted" : "");
        }
}

//==============================================================================
namespace
{
    // A private font folder ($XDG_DATA_HOME/fonts, one of the folders both JUCE and fontconfig
    // read), a private cache home, and the environment of the probe processes pointing at them.
    struct FontSetting
    {
        FontSetting()
            : dataHome (root / "user-data"), cacheHome (root / "cache"), fonts (dataHome.getChildFile ("fonts")),
              dataHomeVariable ("XDG_DATA_HOME", dataHome.getFullPathName()),
              cacheHomeVariable ("XDG_CACHE_HOME", cacheHome.getFullPathName())
        {
            fonts.createDirectory();
            cacheHome.createDirectory();
        }

        // Roboto under another family and style name (and older style name), at `relativePath`
        // in the font folder.
        void install (const juce::String& relativePath, const juce::String& family, const juce::String& style,
                      const juce::String& olderStyle = {})
        {
            const auto bytes = renamedFont (fileBytes (juce::File (AssetTestPaths::roboto)), family, style, {}, olderStyle);
            ASSERT_FALSE (bytes.isEmpty());
            const auto file = fonts.getChildFile (relativePath);
            file.getParentDirectory().createDirectory();
            ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        }

        void cache()
        {
            juce::String output;
            ASSERT_TRUE (FontFolders::cacheFolder (fonts, cacheHome, output)) << output;
        }

        const TempFolder root;
        const juce::File dataHome, cacheHome, fonts;
        const ScopedEnvironment dataHomeVariable, cacheHomeVariable;
    };

    juce::String probeLine (const juce::String& output, const juce::String& key)
    {
        for (const auto& line : juce::StringArray::fromLines (output))
            if (line.startsWith (key + " "))
                return line.fromFirstOccurrenceOf (" ", false, false);

        return {};
    }

    struct InstalledFont
    {
        InstalledFont (const char* path, const char* familyName, const char* styleName, const char* olderStyleName = "")
            : relativePath (path), family (familyName), style (styleName), olderStyle (olderStyleName) {}

        InstalledFont (const juce::String& path, const char* familyName, const char* styleName)
            : relativePath (path), family (familyName), style (styleName) {}

        juce::String relativePath, family, style, olderStyle;
    };

    struct Setting
    {
        const char* description;
        std::vector<InstalledFont> fonts;
        bool cached;
        bool onlyThisFolder;        // JUCE_FONT_PATH names the folder: JUCE reads no other
        const char* expected;       // the located file in the folder; "" any file outside it; "none"
    };
}

TEST (DefaultTypeface, IsTheTypefaceJuceDrawsAPlainFontIn)
{
    std::vector<InstalledFont> copies;
    for (int i = 29; i >= 0; --i)
        copies.emplace_back (juce::String::formatted ("verdana-%02d.ttf", i), "Verdana", "Book");

    const Setting settings[] {
        { "the system's fonts", {}, true, false, "" },
        { "a preferred family above the system's", { { "luxi.ttf", "Luxi Sans", "Regular" } }, true, false, "luxi.ttf" },
        { "the same, in no font cache", { { "luxi.ttf", "Luxi Sans", "Regular" } }, false, false, "luxi.ttf" },
        { "in a sub-folder", { { "more/luxi.ttf", "Luxi Sans", "Regular" } }, true, false, "more/luxi.ttf" },
        { "a hidden file, which the font cache leaves out", { { ".luxi.ttf", "Luxi Sans", "Regular" } }, true, false, ".luxi.ttf" },
        { "Regular before Book", { { "book.ttf", "Verdana", "Book" }, { "regular.ttf", "Verdana", "Regular" } }, true, false, "regular.ttf" },
        { "Book before Bold and Condensed", { { "bold.ttf", "Verdana", "Bold" }, { "narrow.ttf", "Verdana", "Condensed" },
                                              { "book.ttf", "Verdana", "Book" } }, true, false, "book.ttf" },
        { "a style whose older name ranks before it", { { "condensed.ttf", "Verdana", "Condensed", "Book" },
                                                        { "bold.ttf", "Verdana", "Bold" } }, true, false, "bold.ttf" },
        { "thirty copies of one face: the first by path", copies, true, false, "verdana-00.ttf" },
        { "the family in other letters: JUCE finds it and then no face of it", { { "lower.ttf", "luxi sans", "Regular" } },
          true, false, "none" },
        { "no preferred family where JUCE looks", { { "roboto.ttf", "Roboto", "Regular" } }, true, true, "none" },
    };

    for (const auto& setting : settings)
    {
        SCOPED_TRACE (setting.description);
        FontSetting fonts;

        for (const auto& font : setting.fonts)
            fonts.install (font.relativePath, font.family, font.style, font.olderStyle);

        if (setting.cached)
            fonts.cache();

        std::unique_ptr<ScopedEnvironment> fontPath;
        if (setting.onlyThisFolder)
            fontPath = std::make_unique<ScopedEnvironment> ("JUCE_FONT_PATH", fonts.fonts.getFullPathName());

        const auto run = runProcess ({ AssetTestPaths::typefaceProbe, "default" });
        ASSERT_EQ (0, run.exitCode) << run.output;

        const auto ours = probeLine (run.output, "ours"), juces = probeLine (run.output, "juce");
        EXPECT_TRUE (ours.isNotEmpty()) << run.output;
        EXPECT_EQ (juces, ours) << run.output;

        const auto location = probeLine (run.output, "location");
        const juce::String expected (setting.expected);

        if (expected == "none")
            EXPECT_EQ (juce::String ("none"), location);
        else if (expected.isEmpty())
            EXPECT_TRUE (location != "none" && ! location.startsWith (fonts.fonts.getFullPathName())) << location;
        else
            EXPECT_TRUE (location.startsWith (fonts.fonts.getChildFile (expected).getFullPathName() + "|")) << location;
    }
}

TEST (DefaultTypeface, NeitherTheEditorNorTheHostsMenuReadsTheOtherFontFiles)
{
    // The built archive where the editor finds it (the private machine data folder).
    const auto machineData = juce::File (juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("XDG_DATA_DIRS", {}), ":", {})[0]);
    const auto archive = machineData.getChildFile ("Hollbrink/Tovi/appdata/Assets.hba");
    archive.getParentDirectory().createDirectory();
    ASSERT_TRUE (archive.existsAsFile() || juce::File (BuildPaths::assetArchive).copyFileTo (archive));

    // Twenty more fonts of a family that is not JUCE's default, described by the font cache as
    // on any desktop.
    FontSetting fonts;
    const auto roboto = juce::File (AssetTestPaths::roboto);
    constexpr int extraFonts = 20;

    for (int i = 0; i < extraFonts; ++i)
        ASSERT_TRUE (roboto.copyFileTo (fonts.fonts.getChildFile ("extra-" + juce::String (i) + ".ttf")));

    fonts.cache();

    // The font files opened in the folder while a probe runs.
    const auto fontFilesOpenedBy = [&] (const char* mode)
    {
        const int watcher = inotify_init1 (IN_NONBLOCK);
        EXPECT_GE (watcher, 0);
        EXPECT_GE (inotify_add_watch (watcher, fonts.fonts.getFullPathName().toRawUTF8(), IN_OPEN), 0);

        const auto run = runProcess ({ AssetTestPaths::typefaceProbe, mode });
        EXPECT_EQ (0, run.exitCode) << mode << ": " << run.output;

        // The probe has ended: every event is queued.
        juce::StringArray opened;
        alignas (inotify_event) char buffer[65536];

        for (ssize_t length; (length = read (watcher, buffer, sizeof (buffer))) > 0;)
        {
            for (ssize_t at = 0; at < length;)
            {
                const auto* event = reinterpret_cast<const inotify_event*> (buffer + at);
                if (event->len > 0 && juce::String (event->name).endsWith (".ttf"))
                    opened.addIfNotAlreadyThere (event->name);
                at += (ssize_t) (sizeof (inotify_event) + event->len);
            }
        }

        close (watcher);
        return opened;
    };

    for (const auto* mode : { "open-editor", "host-menu" })
    {
        const auto opened = fontFilesOpenedBy (mode);
        EXPECT_TRUE (opened.isEmpty()) << mode << ": " << opened.joinIntoString (", ");
    }

    // JUCE's own default typeface opens every one of them.
    EXPECT_EQ (extraFonts, fontFilesOpenedBy ("default").size());
}
