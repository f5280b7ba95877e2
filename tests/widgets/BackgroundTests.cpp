// The cached background: its size, what the element walk draws and leaves out, where captions go,
// and the owner's drawing of it, all on pixels rendered by JUCE.

#include "tests/widgets/WidgetTestSupport.h"
#include "widgets/HBBackground.h"
#include "widgets/HBBackgroundElement.h"
#include "widgets/HBBackgroundLayer.h"
#include "widgets/HBBackgroundPainter.h"
#include "widgets/PanButton.h"

#include <gtest/gtest.h>

using namespace WidgetTest;

namespace
{
    // A bare component that is also a background element, so the owner's background walk finds and
    // draws it; LayerElement adds the layer interface, which the walk draws but does not enter.
    struct Element : juce::Component, HBBackgroundElement {};
    struct LayerElement : juce::Component, HBBackgroundElement, HBBackgroundLayer {};

    const juce::Colour red (0xffff0000);
    const juce::Colour green (0xff00ff00);
    const juce::Colour blue (0xff0000ff);

    juce::Image render (HBBackground& background, juce::Component& owner)
    {
        background.render (owner, (float) owner.getWidth(), (float) owner.getHeight());
        return background.getImage();
    }

    // A 60 x 40 parent to which the tests add elements; its rendered image is 120 x 80.
    struct Owner : juce::Component
    {
        Owner() { setSize (60, 40); }
        HBBackground background { };
    };
}

TEST (Background, ImageIsTwiceTheOwnerSizeTruncated)
{
    juce::Component owner;
    HBBackground background;

    // Twice 100.7 is 201.4 and twice 50.2 is 100.4; both are cut down, to 201 x 100, not rounded.
    background.render (owner, 100.7f, 50.2f);

    ASSERT_NE (nullptr, background.renderedImage);
    EXPECT_EQ (201, background.renderedImage->width);
    EXPECT_EQ (100, background.renderedImage->height);
    EXPECT_EQ (201, background.getImage().getWidth());
    EXPECT_EQ (100, background.getImage().getHeight());
}

TEST (Background, NoImageBeforeTheFirstRenderOrForAnEmptyOwner)
{
    juce::Component owner;
    HBBackground background;
    EXPECT_TRUE (background.getImage().isNull());

    background.render (owner, 30.0f, 20.0f);
    EXPECT_FALSE (background.getImage().isNull());

    // Less than half a logical pixel gives no pixel at twice the size.
    background.render (owner, 0.4f, 20.0f);
    EXPECT_TRUE (background.getImage().isNull());
    // The empty render also drops the earlier buffer, so the image from the 30 x 20 render is not
    // kept.
    EXPECT_EQ (nullptr, background.renderedImage);
}

TEST (Background, FillThenPictureThenDelegateInLogicalCoordinates)
{
    // Records the size it is given and fills a 4 x 3 logical rectangle at (10, 5), which lands at
    // (20, 10) to (28, 16) in the doubled image.
    struct Painter : HBBackground::Delegate
    {
        void paintBackground (juce::Graphics& g, float w, float h) override
        {
            seen = { w, h };
            g.setColour (juce::Colours::blue);
            g.fillRect (10, 5, 4, 3);
        }
        juce::Point<float> seen;
    } painter;

    juce::Component owner;
    owner.setSize (40, 20);
    HBBackground background;
    background.fillColour = 0xff00ff00;
    background.delegate = &painter;

    // A 2 x 1 picture: left half red, right half transparent, stretched over the whole image.
    juce::Image picture (juce::Image::ARGB, 2, 1, true);
    picture.setPixelAt (0, 0, red);
    background.backgroundImage = picture;

    const auto image = render (background, owner);

    // The delegate gets the owner's logical size, 40 x 20, not the 80 x 40 image size.
    EXPECT_EQ (juce::Point<float> (40.0f, 20.0f), painter.seen);
    // Pixel (5, 30) is in the left half of the 80-pixel-wide image, where the stretched picture is
    // red over the fill; at (75, 30) the picture is transparent, so the green fill shows.
    EXPECT_TRUE (closeTo (red, pixel (image, 5, 30), 8));
    EXPECT_TRUE (closeTo (green, pixel (image, 75, 30), 8));
    // (21, 11) and (26, 14) fall inside the doubled rectangle and are blue even over the red
    // picture, so the delegate paints last; (29, 11) and (21, 17) lie just past its right and
    // bottom edges.
    EXPECT_TRUE (closeTo (blue, pixel (image, 21, 11)));
    EXPECT_TRUE (closeTo (blue, pixel (image, 26, 14)));
    EXPECT_FALSE (closeTo (blue, pixel (image, 29, 11)));
    EXPECT_FALSE (closeTo (blue, pixel (image, 21, 17)));
}

TEST (Background, ElementImageIsCentredAtItsOwnPixelSizeAndShiftedByItsOffset)
{
    Owner owner;
    owner.background.fillColour = 0;
    juce::Component group;
    group.setBounds (20, 10, 30, 20);
    owner.addAndMakeVisible (group);
    Element element;
    element.setBounds (5, 5, 10, 10);
    element.setBackgroundImage (solidImage (8, 6, red));
    // The offset is added in image pixels after the centring, not doubled: (3, -2) moves the 8 x 6
    // box from (56, 37) to (59, 35).
    element.imageOffset = { 3.0f, -2.0f };
    group.addAndMakeVisible (element);

    const auto image = render (owner.background, owner);

    // Origin ((20 + 5) * 2, (10 + 5) * 2) = (50, 30); area 20 x 20; the 8 x 6 image centred, + (3, -2).
    EXPECT_EQ (juce::Rectangle<int> (50 + 6 + 3, 30 + 7 - 2, 8, 6), opaqueBounds (image));
    // imageSize records the picture's own pixel size, not the 20 x 20 area it was centred in.
    EXPECT_EQ (8.0f, element.imageSize.width);
    EXPECT_EQ (6.0f, element.imageSize.height);
}

TEST (Background, HiddenElementsAndEverythingInsideHiddenComponentsAreLeftOut)
{
    Owner owner;
    owner.background.fillColour = 0;

    Element shown, hidden, insideHidden;
    juce::Component hiddenGroup;
    for (auto* e : { &shown, &hidden, &insideHidden })
        e->setBackgroundImage (solidImage (4, 4, red));

    shown.setBounds (0, 0, 2, 2);
    hidden.setBounds (20, 0, 2, 2);
    hiddenGroup.setBounds (0, 20, 20, 20);
    insideHidden.setBounds (5, 5, 2, 2);

    owner.addAndMakeVisible (shown);
    owner.addChildComponent (hidden);
    owner.addChildComponent (hiddenGroup);
    hiddenGroup.addAndMakeVisible (insideHidden);

    const auto image = render (owner.background, owner);

    // Only shown's 2 x 2 bounds, doubled to a 4 x 4 area that its 4 x 4 image fills exactly;
    // hidden would have drawn at (40, 0) and insideHidden at (10, 50).
    EXPECT_EQ (juce::Rectangle<int> (0, 0, 4, 4), opaqueBounds (image));
}

TEST (Background, ALayerIsDrawnButItsChildrenAreNot)
{
    Owner owner;
    owner.background.fillColour = 0;

    LayerElement layer;
    layer.setBounds (10, 10, 20, 20);
    layer.setBackgroundImage (solidImage (6, 6, red));
    Element child;
    child.setBounds (0, 0, 4, 4);
    child.setBackgroundImage (solidImage (8, 8, blue));
    layer.addAndMakeVisible (child);
    owner.addAndMakeVisible (layer);

    const auto image = render (owner.background, owner);

    // The layer covers (20, 20) and 40 x 40 in the image, so its 6 x 6 picture sits at (37, 37);
    // the child would have filled (20, 20) to (28, 28) with blue, which stays transparent.
    EXPECT_EQ (juce::Rectangle<int> (20 + 20 - 3, 20 + 20 - 3, 6, 6), opaqueBounds (image));
    EXPECT_EQ (0, countDifferent (image, { 20, 20, 8, 8 }, juce::Colours::transparentBlack));
}

TEST (Background, CaptionBoxesForEveryPosition)
{
    // A 15 x 10 switch at (20, 20): area 30 x 20 at origin (40, 40) in the image. Its caption is
    // a solid 10 x 6 image, so the drawn pixels are exactly the caption box; offset (1, 2).
    const struct { int position; int x, y; } cases[] {
        { 0, 50, 34 }, { 1, 70, 47 }, { 2, 50, 60 }, { 3, 30, 47 }, { 4, 40, 34 },
        { 5, 60, 34 }, { 6, 40, 60 }, { 7, 60, 60 }, { 8, 50, 47 }, { 9, 0, 0 }, { -1, 0, 0 }, { 200, 0, 0 },
    };

    // Positions 0 to 3 centre the box above, right of, below and left of the area; 4 to 7 align it
    // with the area's edges above and below; 8 centres it inside; 9, -1 and 200 put it at (0, 0).
    // Position 1, for example: x = 40 + 30 = 70, y = 40 + (20 - 6) / 2 = 47.
    for (const auto& c : cases)
    {
        Owner owner;
        owner.setSize (60, 50);
        owner.background.fillColour = 0;
        PanButton button;
        button.setBounds (20, 20, 15, 10);
        button.labelImage = solidImage (10, 6, red);
        TextStyle style;
        style.position = c.position;
        style.offset = { 1.0f, 2.0f };
        button.setBackgroundContent ({}, "ignored", style);
        owner.addAndMakeVisible (button);

        const auto image = render (owner.background, owner);

        EXPECT_EQ (juce::Rectangle<int> (c.x + 1, c.y + 2, 10, 6), opaqueBounds (image)) << "position " << c.position;
        // getLabelBounds, given the same area and origin in image pixels, returns the very box
        // that was drawn, offset included.
        EXPECT_EQ (juce::Rectangle<float> ((float) c.x + 1, (float) c.y + 2, 10, 6),
                   button.getLabelBounds ({ 40, 40, 30, 20 }, { 40, 40 }))
            << "position " << c.position;
    }
}

TEST (Background, TextCaptionSitsInItsBoxAndEmptyTextDrawsNothing)
{
    for (const juce::String text : { "Size", "" })
    {
        Owner owner;
        owner.setSize (80, 60);
        owner.background.fillColour = 0;
        Element element;     // no image: the caption alone
        element.setBounds (20, 10, 40, 20);
        TextStyle style;
        style.position = 2;
        style.font = juce::Font (20.0f);
        style.height = 20.0f;
        style.textColour = 0xff000000;
        element.setBackgroundContent ({}, text, style);
        owner.addAndMakeVisible (element);

        const auto image = render (owner.background, owner);
        const auto drawn = opaqueBounds (image, 64);

        if (text.isEmpty())
        {
            EXPECT_TRUE (drawn.isEmpty());
            continue;
        }

        // The element at (20, 10), 40 x 20, covers (40, 20) and 80 x 40 in the image; position 2
        // puts the box below it at y = 20 + 40 = 60, centred on x = 40 + 40 = 80.
        const auto box = element.getLabelBounds ({ 40, 20, 80, 40 }, { 40, 20 });
        EXPECT_EQ (60.0f, box.getY());     // below: Y + H
        EXPECT_EQ (25.0f, box.getHeight());
        EXPECT_NEAR (80.0f, box.getCentreX(), 0.01f);
        ASSERT_FALSE (drawn.isEmpty());
        // The drawn text must stay within the box widened by one pixel on each side and begin
        // within 6 pixels of its top at 60.
        EXPECT_TRUE (box.toNearestIntEdges().expanded (1).contains (drawn)) << drawn.toString() << " in " << box.toString();
        EXPECT_LT (drawn.getY(), 66);     // centred top: the text starts at the top of its box
    }
}

namespace
{
    // An owner that paints its background the plain way or from the pre-scaled copy.
    struct PaintingOwner : juce::Component, HBBackground::Delegate
    {
        // The delegate is set before setSize because setSize calls resized, which renders through
        // paintBackground; the other order would render the first image without the delegate.
        explicit PaintingOwner (bool usePrescaled, int width = 120, int height = 68) : prescaled (usePrescaled)
        {
            background.delegate = this;
            setSize (width, height);
        }

        // A gradient, a thin line at fractional coordinates and small text give smooth areas, hard
        // edges and fine detail, so a difference between the two drawing paths shows in the
        // pixels.
        void paintBackground (juce::Graphics& g, float w, float h) override
        {
            g.setGradientFill (juce::ColourGradient (juce::Colours::darkred, 0, 0, juce::Colours::lightblue, w, h, false));
            g.fillAll();
            g.setColour (juce::Colours::white);
            g.drawLine (3.25f, 5.5f, w - 7.0f, h - 2.0f, 0.75f);
            g.setFont (9.0f);
            g.drawText ("v1.0.2", 10, 10, 60, 14, juce::Justification::centredLeft);
        }

        void resized() override { background.render (*this, (float) getWidth(), (float) getHeight()); }

        void paint (juce::Graphics& g) override
        {
            // prescaled picks the painter's copy, whose resamples getRescaleCount counts;
            // otherwise the static drawScaled draws the image scaled on each paint.
            if (prescaled)
                painter.draw (g, background.getImage(), (float) getWidth(), (float) getHeight());
            else
                HBBackgroundPainter::drawScaled (g, background.getImage(), (float) getWidth(), (float) getHeight());
        }

        bool prescaled;
        HBBackground background;
        HBBackgroundPainter painter;
    };
}

TEST (BackgroundPainter, PrescaledCopyShowsTheSamePixelsAsThePlainScaledDraw)
{
    // 67 * 1.5 is no whole number of pixels: that one is drawn the plain way.
    const struct { int height; float scale; int copies; } cases[] {
        { 68, 1.0f, 1 }, { 68, 1.5f, 1 }, { 68, 2.0f, 1 }, { 68, 0.75f, 1 }, { 67, 1.5f, 0 },
    };

    for (const auto& c : cases)
    {
        const auto scale = c.scale;
        PaintingOwner plain (false, 120, c.height), fast (true, 120, c.height);
        const auto expected = snapshot (plain, scale);
        const auto actual = snapshot (fast, scale);

        ASSERT_EQ (expected.getBounds(), actual.getBounds());
        // copies is how many resamples the painter made: one where 120 and the height times the
        // scale are whole device pixels (0.75 gives 90 x 51), none for 67 x 1.5 = 100.5.
        EXPECT_EQ (c.copies, fast.painter.getRescaleCount()) << "scale " << scale;

        // The plain draw leaves the last column and row at the resampler's edge coverage (alpha
        // 253 where the picture is opaque); the copy of an opaque picture is opaque there.
        int worst = 0, worstAtEdge = 0;
        for (int y = 0; y < expected.getHeight(); ++y)
            for (int x = 0; x < expected.getWidth(); ++x)
            {
                const auto a = expected.getPixelAt (x, y), b = actual.getPixelAt (x, y);
                const auto difference = juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                                                    std::abs (a.getBlue() - b.getBlue()), std::abs (a.getAlpha() - b.getAlpha()));
                // Pixels in the last column or row go to worstAtEdge, which is allowed a
                // difference of 2 instead of 1.
                auto& w = (x == expected.getWidth() - 1 || y == expected.getHeight() - 1) ? worstAtEdge : worst;
                w = juce::jmax (w, difference);
            }

        EXPECT_LE (worst, 1) << "scale " << scale;
        EXPECT_LE (worstAtEdge, 2) << "scale " << scale;
    }
}

TEST (BackgroundPainter, ResamplesOncePerImageAndDeviceSize)
{
    PaintingOwner owner (true);

    // A second snapshot at the same scale reuses the copy; a new scale makes one more.
    snapshot (owner, 1.0f);
    snapshot (owner, 1.0f);
    EXPECT_EQ (1, owner.painter.getRescaleCount());

    snapshot (owner, 2.0f);
    EXPECT_EQ (2, owner.painter.getRescaleCount());

    owner.setSize (100, 60);     // renders the background again
    // The new image makes the first snapshot at 2.0 resample once more, and the second reuses that
    // copy.
    snapshot (owner, 2.0f);
    snapshot (owner, 2.0f);
    EXPECT_EQ (3, owner.painter.getRescaleCount());
}

TEST (BackgroundPainter, DrawsNothingWithoutAnImage)
{
    PaintingOwner owner (true);
    // A 0 x 0 render leaves no image, so the painter has nothing to draw or resample.
    owner.background.render (owner, 0.0f, 0.0f);

    const auto image = snapshot (owner);

    EXPECT_TRUE (opaqueBounds (image, 0).isEmpty());
    EXPECT_EQ (0, owner.painter.getRescaleCount());
}
