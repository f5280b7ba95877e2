// The asset archive as the build installs it: installed into a temporary prefix with
// `cmake --install`, found by the manager's own locating code through the machine-wide data
// folders, and read back completely.

#include "editor/HBAssetManager.h"
#include "tests/editor/AssetArchiveTestSupport.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

using namespace AssetArchiveTest;

namespace
{
    // Every entry the editor asks the archive for.
    const std::set<std::string> editorImages {
        "background.png", "preset_background.png", "tovi_logo.png", "hollbr_logo.png",
        "brovett.png", "sliderthumb.png", "radar.png", "corr_lbl.png",
        "knob.png", "knob_marks.png", "size_lbl.png", "rolloff_lbl.png", "crossover_lbl.png",
        "toggle_btn_on.png", "toggle_btn_off.png", "panlock_lbl.png",
        "btn_stereo_up.png", "btn_stereo_down.png",
        "btn_presets_left.png", "btn_presets_left_active.png", "btn_presets_left_hover.png",
        "btn_presets_right.png", "btn_presets_right_active.png", "btn_presets_right_hover.png",
        "windowzoom.png", "windowzoom_mdown.png",
    };

    // The editor's two fonts: the archive entry to look up, the source file whose bytes the entry
    // must equal unchanged, and the family name the loaded font must report.
    const struct
    {
        const char* entry;
        const char* sourceFile;
        const char* family;
    } editorFonts[] {
        { "overpass-regular.otf", AssetTestPaths::overpassRegular, "Overpass" },
        { "Roboto-Regular.ttf",   AssetTestPaths::roboto,          "Roboto" },
    };

    class InstalledAssets : public ::testing::Test
    {
    protected:
        // Runs before every test, so each test reads a freshly installed copy in its own temporary
        // prefix; a nonzero exit code stops the test and prints the installer's output.
        void SetUp() override
        {
            const auto result = run ({ AssetTestPaths::cmake, "--install", AssetTestPaths::buildFolder,
                                       "--prefix", prefix.path().getFullPathName(),
                                       "--component", AssetTestPaths::installComponent });
            ASSERT_EQ (0, result.exitCode) << result.output;
        }

        TempFolder prefix;
        // Both paths are built from `prefix`, so they must stay declared after it, because members
        // are initialised in declaration order.
        juce::File dataFolder { prefix / AssetTestPaths::dataFolder };
        juce::File archive { dataFolder.getChildFile ("Hollbrink/Tovi/appdata/Assets.hba") };
    };
}

TEST_F (InstalledAssets, ArchiveIsFoundThroughTheMachineWideDataFolders)
{
    // Stops here if the install left no file, so the locator is never judged against a path that
    // doesn't exist.
    ASSERT_TRUE (archive.existsAsFile());

    // With the machine-wide data folders set to the installed data folder alone, the locator can
    // only succeed by searching there and finding the same full path.
    const ScopedEnvironment dataDirs ("XDG_DATA_DIRS", dataFolder.getFullPathName());
    EXPECT_EQ (archive.getFullPathName(), HBAssetManager::locateArchive());
}

TEST_F (InstalledAssets, ArchiveHoldsExactlyTheEditorsImagesAndFonts)
{
    const auto bytes = fileBytes (archive);
    // Checks the length before any header field is read, so `readUInt32` and the name reads below
    // stay inside the buffer.
    ASSERT_GE (static_cast<int64_t> (bytes.getSize()), headerSize);
    ASSERT_EQ (0, std::memcmp (bytes.getData(), "rabh", 4));

    // Widened to 64 bits before `indexSize`, so a large count read from the file is compared with
    // the file size rather than overflowing a 32-bit product.
    const auto n = static_cast<int64_t> (readUInt32 (bytes, 4));
    ASSERT_GE (static_cast<int64_t> (bytes.getSize()), indexSize (n));

    std::set<std::string> names;

    for (int64_t i = 0; i < n; ++i)
    {
        const auto* field = static_cast<const char*> (bytes.getData()) + namePosition (i);
        // Names sit in fixed-width fields; `strnlen` stops at `nameField`, so a name that fills
        // its field without a terminator is still read without running into the next entry.
        names.insert (std::string (field, ::strnlen (field, static_cast<size_t> (nameField))));
    }

    auto expected = editorImages;

    for (const auto& font : editorFonts)
        expected.insert (font.entry);

    // Checked apart from the set: 26 images plus 2 fonts gives 28, and a duplicated entry would
    // collapse in `names` but still raise `n`.
    EXPECT_EQ (28, n);
    EXPECT_EQ (expected, names);
}

TEST_F (InstalledAssets, EveryImageDecodesAtItsManifestSize)
{
    const auto manifest = readManifest (juce::File (AssetTestPaths::editorManifest));
    std::set<std::string> listed;

    for (const auto& image : manifest)
        listed.insert (image.name.toStdString());

    ASSERT_EQ (editorImages, listed) << "the manifest lists exactly the editor's images";

    HBAssetManager assets (archive.getFullPathName());
    ASSERT_TRUE (assets.isOpen());

    for (const auto& expected : manifest)
    {
        SCOPED_TRACE (expected.name);
        const auto image = assets.loadImage (expected.name.toRawUTF8());

        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (expected.width, image.getWidth());
        EXPECT_EQ (expected.height, image.getHeight());
    }
}

TEST_F (InstalledAssets, BothFontsLoad)
{
    HBAssetManager assets (archive.getFullPathName());

    for (const auto& expected : editorFonts)
    {
        SCOPED_TRACE (expected.entry);
        juce::MemoryBlock source;
        ASSERT_TRUE (juce::File (expected.sourceFile).loadFileAsData (source));

        int size = 0;
        const auto* data = assets.getData (expected.entry, size);
        ASSERT_NE (nullptr, data);
        EXPECT_TRUE (source.matches (data, static_cast<size_t> (size))) << "the font file's unchanged bytes";

        const auto font = assets.loadFont (expected.entry);
        EXPECT_EQ (juce::String (expected.family), font.getTypefaceName());
        EXPECT_GT (font.getStringWidthFloat ("Crossover Freq"), 0.0f);
    }
}
