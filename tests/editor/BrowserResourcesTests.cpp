// The preset browser's own images and fonts, compiled into the plug-in as binary data.

#include "tests/editor/AssetArchiveTestSupport.h"

#include "BrowserResources.h"

#include <gtest/gtest.h>

using namespace AssetArchiveTest;

TEST (BrowserResources, EveryBrowserImageDecodesAtItsManifestSize)
{
    const auto manifest = readManifest (juce::File (AssetTestPaths::browserManifest));

    // 20 button images, 3 captions, 9 frame pieces, 2 trash icons; plus the two faces.
    ASSERT_EQ (34u, manifest.size());
    // namedResourceListSize also counts the two font faces, so it must exceed the manifest's image
    // count by exactly two.
    EXPECT_EQ (static_cast<int> (manifest.size()) + 2, BrowserResources::namedResourceListSize);

    for (const auto& expected : manifest)
    {
        SCOPED_TRACE (expected.name);
        // Embedded resource names use underscores where file names have dots, so a manifest name
        // such as "trash.png" is looked up as "trash_png".
        const auto resourceName = expected.name.replaceCharacter ('.', '_');
        int size = 0;
        // getNamedResource reports the byte count through size and returns null when no resource
        // has that name.
        const auto* data = BrowserResources::getNamedResource (resourceName.toRawUTF8(), size);
        ASSERT_NE (nullptr, data);

        // Decoding the embedded bytes shows the data is a readable image and not merely present.
        const auto image = juce::ImageFileFormat::loadFrom (data, static_cast<size_t> (size));
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (expected.width, image.getWidth());
        EXPECT_EQ (expected.height, image.getHeight());
    }
}

TEST (BrowserResources, BothOverpassFacesLoad)
{
    const struct
    {
        const char* data;
        int size;
        const char* sourceFile;
        const char* style;
    } faces[] {
        { BrowserResources::Overpass_400Regular_ttf, BrowserResources::Overpass_400Regular_ttfSize,
          AssetTestPaths::overpassRegular, "Regular" },
        { BrowserResources::Overpass_600SemiBold_ttf, BrowserResources::Overpass_600SemiBold_ttfSize,
          AssetTestPaths::overpassSemiBold, "SemiBold" },
    };

    for (const auto& face : faces)
    {
        SCOPED_TRACE (face.style);
        juce::MemoryBlock source;
        ASSERT_TRUE (juce::File (face.sourceFile).loadFileAsData (source));
        // A byte-for-byte match with the font file on disk catches embedded data that no longer
        // matches its source.
        EXPECT_TRUE (source.matches (face.data, static_cast<size_t> (face.size)));

        // The typeface is built from the embedded bytes alone, so the name and style checked below
        // come from the font data itself.
        const auto typeface = juce::Typeface::createSystemTypefaceFor (face.data, static_cast<size_t> (face.size));
        ASSERT_TRUE (typeface != nullptr);
        EXPECT_EQ (juce::String ("Overpass"), typeface->getName());
        EXPECT_EQ (juce::String (face.style), typeface->getStyle());
        // A positive width shows the face has glyphs that can actually lay out text.
        EXPECT_GT (juce::Font (typeface).withHeight (13.0f).getStringWidthFloat ("User Presets"), 0.0f);
    }
}
