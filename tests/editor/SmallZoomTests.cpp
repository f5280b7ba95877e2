// The editor below 100 % (the zoom's 75 %), in its host's window: the correlation meter's lamps
// stay apart on whole pixels, and the artwork (captions, scales, the radar's grid) is the doubled
// artwork averaged down, as sharp as that many pixels allow, instead of resampled from every
// third pixel or so. Pictures go into tests/editor/screenshots.

#include "tests/editor/EditorTestSupport.h"
#include "tests/support/UserSettings.h"

#include <gtest/gtest.h>

using namespace EditorTest;

namespace
{
    // The host's window with the editor at a zoom, as it paints.
    juce::Image windowAtZoom (EditorWorld& world, const char* zoom)
    {
        UserSettings::storeZoom (zoom);
        world.open();
        return world.window->createComponentSnapshot (world.window->getLocalBounds());
    }

    float luminance (juce::Colour c)
    {
        return ((float) c.getRed() + (float) c.getGreen() + (float) c.getBlue()) / 3.0f;
    }

    // The picture made smaller by `factor` (below 1), every pixel the exact average of the area
    // of the picture it covers.
    juce::Image areaAveraged (const juce::Image& source, float factor, int width, int height)
    {
        juce::Image result (juce::Image::RGB, width, height, false);
        const auto span = 1.0f / factor;

        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const auto x0 = (float) x * span, y0 = (float) y * span;
                float sum[3] {}, weight = 0.0f;

                for (auto sy = (int) y0; (float) sy < y0 + span && sy < source.getHeight(); ++sy)
                    for (auto sx = (int) x0; (float) sx < x0 + span && sx < source.getWidth(); ++sx)
                    {
                        const auto w = (juce::jmin ((float) sx + 1.0f, x0 + span) - juce::jmax ((float) sx, x0))
                                     * (juce::jmin ((float) sy + 1.0f, y0 + span) - juce::jmax ((float) sy, y0));
                        const auto c = source.getPixelAt (sx, sy);
                        sum[0] += w * c.getRed();
                        sum[1] += w * c.getGreen();
                        sum[2] += w * c.getBlue();
                        weight += w;
                    }

                result.setPixelAt (x, y, juce::Colour ((juce::uint8) juce::roundToInt (sum[0] / weight),
                                                       (juce::uint8) juce::roundToInt (sum[1] / weight),
                                                       (juce::uint8) juce::roundToInt (sum[2] / weight)));
            }

        return result;
    }

    // Mean difference per channel between two pictures of the same size, inside `area`.
    double meanDifference (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
    {
        double sum = 0.0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
                sum += std::abs (p.getRed() - q.getRed()) + std::abs (p.getGreen() - q.getGreen()) + std::abs (p.getBlue() - q.getBlue());
            }
        return sum / (3.0 * area.getWidth() * area.getHeight());
    }
}

TEST (SmallZoom, TheCorrelationLampsStayApartAtEveryZoom)
{
    // Every lamp off. At 100 % a lamp is 2 pixels of its colour and the slot shows 1 pixel between
    // two lamps; at any zoom some pixel between two lamps must show the slot, and some pixel of
    // each lamp its colour (within 15 % of the way between the two).
    float lamp = 0.0f, gap = 0.0f;

    for (const auto* zoom : { "100", "75", "125", "150", "175", "200" })
    {
        EditorWorld world;
        const auto shot = windowAtZoom (world, zoom);
        writePng (shot, "screenshots/editor-lamps-" + juce::String (zoom) + ".png");
        const auto& leds = world.editor->correlationMeter.leds;

        std::vector<juce::Rectangle<float>> areas;
        for (const auto& led : leds)
            areas.push_back (world.window->getLocalArea (led.get(), led->getLocalBounds().toFloat()));

        const auto row = juce::roundToInt (areas.front().getCentreY());
        const auto columns = [&] (float from, float to)
        {
            std::vector<float> levels;
            for (auto x = (int) std::floor (from); (float) x < to; ++x)
                levels.push_back (luminance (shot.getPixelAt (x, row)));
            return levels;
        };

        if (juce::String (zoom) == "100")
        {
            lamp = luminance (shot.getPixelAt ((int) areas[0].getX(), row));
            gap = luminance (shot.getPixelAt ((int) areas[0].getRight(), row));
            ASSERT_GT (lamp - gap, 20.0f) << "the lamps stand out from the slot at 100 %";
        }

        const auto tolerance = 0.15f * (lamp - gap);

        for (size_t i = 0; i < areas.size(); ++i)
        {
            const auto inLamp = columns (areas[i].getX(), areas[i].getRight());
            EXPECT_GE (*std::max_element (inLamp.begin(), inLamp.end()), lamp - tolerance) << "lamp " << i << " at " << zoom << " %";

            if (i + 1 < areas.size())
            {
                const auto between = columns (areas[i].getRight(), areas[i + 1].getX());
                EXPECT_LE (*std::min_element (between.begin(), between.end()), gap + tolerance)
                    << "between lamps " << i << " and " << i + 1 << " at " << zoom << " %";
            }
        }
    }

    UserSettings::storeZoom ("100");
}

TEST (SmallZoom, TheArtworkAt75PercentIsTheDoubledArtworkAveragedDown)
{
    // The editor at 200 % shows the doubled artwork pixel for pixel; averaged down to 75 % it is
    // the sharpest picture 75 % can hold. The editor's own 75 % must come close to it where the
    // captions are, which are small enough for a resampling that skips pixels to break up.
    juce::Image atTwoHundred, atSeventyFive;
    {
        EditorWorld world;
        atTwoHundred = windowAtZoom (world, "200");
    }
    {
        EditorWorld world;
        atSeventyFive = windowAtZoom (world, "75");
    }
    UserSettings::storeZoom ("100");

    ASSERT_EQ (atTwoHundred.getBounds(), juce::Rectangle<int> (1200, 670));
    const auto reference = areaAveraged (atTwoHundred, 0.375f, atSeventyFive.getWidth(), atSeventyFive.getHeight());
    writePng (atSeventyFive, "screenshots/editor-75.png");
    writePng (reference, "screenshots/editor-75-from-200.png");

    // The captions below the knobs and the meter, and the logo with its captions: design areas
    // that hold artwork only. Drawn from every third pixel of the doubled artwork or so (as the
    // resampling alone does), they are about twice as far from the averaged picture (2.6 levels
    // on average) as drawn from the doubled artwork averaged down first (1.4).
    const juce::Rectangle<float> captions[] { { 32, 160, 64, 20 }, { 32, 278, 64, 20 }, { 509, 160, 64, 20 },
                                              { 506, 278, 66, 20 }, { 10, 10, 120, 50 } };
    double difference = 0.0;
    for (const auto& area : captions)
        difference += meanDifference (atSeventyFive, reference, (area * 0.75f).getSmallestIntegerContainer());

    EXPECT_LT (difference / (double) std::size (captions), 1.8);
}
