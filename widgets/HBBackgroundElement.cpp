/*
 * Draws a widget's static part into an HBBackground image: renderInto opens a context on the
 * target and calls drawImage, drawDecoration and drawLabel in that order, so the caption lies over
 * the image and any decoration. Text and image captions share getCaptionBox, which places a box of
 * given size around the element by the style's position code, and getCaptionJustification pairs
 * each code with a text alignment. setBackgroundContent and setBackgroundImage fill the fields
 * these draw from.
 */
#include "widgets/HBBackgroundElement.h"

#include "widgets/HBDynamicImage.h"

void HBBackgroundElement::drawImage (juce::Graphics& g, juce::Rectangle<float> area, juce::Point<float> origin)
{
    if (! image.isValid())
        return;

    // Centres imageSize in the area, then adds origin and imageOffset; e.g. a 100 x 60 area, a 40
    // x 20 image and origin (200, 100) give a top-left of (230, 120).
    const auto topLeft = origin
                       + juce::Point<float> (area.getWidth() / 2.0f - imageSize.width / 2.0f,
                                             area.getHeight() / 2.0f - imageSize.height / 2.0f)
                       + imageOffset;

    // The scale is 1 in each direction unless imageSize was changed after setBackgroundImage set
    // it to the image's pixel size.
    g.drawImageTransformed (image,
                            juce::AffineTransform::scale (imageSize.width / (float) image.getWidth(),
                                                          imageSize.height / (float) image.getHeight())
                                .translated (topLeft));
}

void HBBackgroundElement::drawLabel (juce::Graphics& g, juce::Rectangle<float> area, juce::Point<float> origin)
{
    if (labelText.isEmpty())
        return;

    g.setFont (labelStyle.font);
    g.setColour (juce::Colour (labelStyle.textColour));
    g.drawText (labelText, getLabelBounds (area, origin), getCaptionJustification (labelStyle.position), true);
}

void HBBackgroundElement::drawDecoration (juce::Graphics&, juce::Rectangle<float>, juce::Point<float>)
{
}

void HBBackgroundElement::renderInto (juce::Component& component, HBDynamicImage& target, float x, float y)
{
    juce::Graphics g (*target.image);

    const juce::Rectangle<float> area ((float) component.getX() * 2.0f, (float) component.getY() * 2.0f,
                                       (float) component.getWidth() * 2.0f, (float) component.getHeight() * 2.0f);
    const juce::Point<float> origin (x, y);

    drawImage (g, area, origin);
    drawDecoration (g, area, origin);
    drawLabel (g, area, origin);
}

juce::Rectangle<float> HBBackgroundElement::getLabelBounds (juce::Rectangle<float> area, juce::Point<float> origin)
{
    const auto tw = labelStyle.font.getStringWidthFloat (labelText);
    // The box is the text's measured width by the style's height plus 5; e.g. a height of 24 gives
    // a 29-pixel box.
    const auto th = labelStyle.height + 5.0f;
    return getCaptionBox (tw, th, area, origin);
}

void HBBackgroundElement::setBackgroundContent (const juce::Image& newImage, const juce::String& text, const TextStyle& style)
{
    setBackgroundImage (newImage);
    labelText = text;
    labelStyle = style;
}

void HBBackgroundElement::setBackgroundImage (const juce::Image& newImage)
{
    image = newImage;
    // A null image leaves imageSize at 0 x 0; drawImage returns early for it anyway.
    imageSize = image.isValid() ? FloatSize { (float) image.getWidth(), (float) image.getHeight() }
                                : FloatSize {};
}

juce::Rectangle<float> HBBackgroundElement::getCaptionBox (float tw, float th, juce::Rectangle<float> area,
                                                           juce::Point<float> origin) const
{
    const auto w = area.getWidth();
    const auto h = area.getHeight();
    const auto left = origin.x;
    const auto top = origin.y;

    float x = 0.0f;
    float y = 0.0f;

    // Worked with a 100 x 60 area at origin (200, 100) and a 40 x 29 box: position 0 gives (230,
    // 71), above and centred; position 3 gives (160, 115.5), to the left and vertically centred.
    switch (labelStyle.position)
    {
        case 0:  x = left + w / 2.0f - tw / 2.0f;  y = top - th;                    break;
        case 1:  x = left + w;                     y = top + h / 2.0f - th / 2.0f;  break;
        case 2:  x = left + w / 2.0f - tw / 2.0f;  y = top + h;                     break;
        case 3:  x = left - tw;                    y = top + h / 2.0f - th / 2.0f;  break;
        case 4:  x = left;                         y = top - th;                    break;
        case 5:  x = left + w - tw;                y = top - th;                    break;
        case 6:  x = left;                         y = top + h;                     break;
        case 7:  x = left + w - tw;                y = top + h;                     break;
        case 8:  x = left + w / 2.0f - tw / 2.0f;  y = top + h / 2.0f - th / 2.0f;  break;
        default: break;
    }

    // The style's offset is added after placement, whatever the code.
    return { x + labelStyle.offset.x, y + labelStyle.offset.y, tw, th };
}

juce::Justification HBBackgroundElement::getCaptionJustification (int position) noexcept
{
    switch (position)
    {
        // Each alignment pushes the text toward the element: for a box above it sits at the
        // bottom, for one on the right at the left, and so on; code 8 and unknown codes centre it.
        case 0:  return juce::Justification::centredBottom;
        case 1:  return juce::Justification::centredLeft;
        case 2:  return juce::Justification::centredTop;
        case 3:  return juce::Justification::centredRight;
        case 4:  return juce::Justification::bottomLeft;
        case 5:  return juce::Justification::bottomRight;
        case 6:  return juce::Justification::topLeft;
        case 7:  return juce::Justification::topRight;
        default: return juce::Justification::centred;
    }
}

juce::Rectangle<float> HBBackgroundElement::getImageCaptionBounds (const juce::Image& caption, juce::Rectangle<float> area,
                                                                   juce::Point<float> origin) const
{
    // A null caption still gets a placed 0 x 0 box; only drawImageCaption's early return keeps it
    // from being drawn.
    const auto tw = caption.isValid() ? (float) caption.getWidth() : 0.0f;
    const auto th = caption.isValid() ? (float) caption.getHeight() : 0.0f;
    return getCaptionBox (tw, th, area, origin);
}

void HBBackgroundElement::drawImageCaption (juce::Graphics& g, const juce::Image& caption, juce::Rectangle<float> box)
{
    if (! caption.isValid())
        return;

    // Scales to the box's size, then moves to its corner; for a box from getImageCaptionBounds the
    // scale is 1, so the caption lands pixel for pixel.
    g.drawImageTransformed (caption,
                            juce::AffineTransform::scale (box.getWidth() / (float) caption.getWidth(),
                                                          box.getHeight() / (float) caption.getHeight())
                                .translated (box.getPosition()));
}
