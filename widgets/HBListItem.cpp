/*
 * Draws one list row and turns a press followed by a release into a click report. The press
 * records where the parent component sits. On release, the row is clicked only if the release lies
 * inside it, the row is not yet selected, and the parent has moved less than 2 pixels. Painting
 * chooses its colours by state, with selected first, then pressed, then normal, and places the
 * text and an optional icon at one edge.
 */
#include "widgets/HBListItem.h"

#include <cmath>

HBListItem::HBListItem (const juce::String& newText, const HBListItemStyle& newStyle, int newIndex)
    : style (newStyle), text (newText), index (newIndex)
{
}

const juce::Image* HBListItem::getIcon() const
{
    // A null image counts as no icon, so callers test for nullptr instead of the image.
    return style.icon.isNull() ? nullptr : &style.icon;
}

void HBListItem::mouseDown (const juce::MouseEvent&)
{
    if (! isEnabled())
        return;

    if (auto* parent = getParentComponent())
        pressParentY = parent->getY();

    isDown = true;
    repaint();
}

void HBListItem::mouseUp (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;

    isDown = false;

    // The right and bottom edges count as outside. With width 100, x = 100 is a miss.
    const auto inside = e.position.x >= 0.0f && e.position.y >= 0.0f
                     && e.position.x < (float) getWidth() && e.position.y < (float) getHeight();
    auto* parent = getParentComponent();
    const auto scrolled = parent != nullptr && std::abs (parent->getY() - pressParentY) >= 2;

    // The delegate may close or rebuild the list when it hears of the click.
    const juce::Component::SafePointer<HBListItem> self (this);

    if (inside && ! selected && ! scrolled && delegate != nullptr)
        delegate->listItemClicked (this);

    // The SafePointer becomes null if the delegate deleted this row. In that case the row is not
    // repainted.
    if (self != nullptr)
        repaint();
}

void HBListItem::paint (juce::Graphics& g)
{
    const auto background = selected ? style.selectedBackgroundColour
                          : isDown   ? style.downBackgroundColour
                                     : style.backgroundColour;
    g.setColour (juce::Colour (background));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), style.cornerRadius);

    if (text.isNotEmpty())
    {
        auto colour = juce::Colour (selected ? style.selectedTextColour
                                    : isDown ? style.downTextColour
                                             : style.textColour);

        // Only a normal-state row on a disabled item is dimmed; selected and pressed colours stay
        // as they are.
        if (! selected && ! isDown && ! isEnabled())
            colour = colour.withAlpha ((juce::uint8) 0x66);

        const auto* icon = getIcon();
        const auto iconSpace = icon != nullptr ? style.iconMargin + style.iconWidth : 0.0f;
        const auto inset = style.offset.x;
        // The text moves right past the icon only when the icon is on the left. For example, width
        // 100, iconMargin 4, iconWidth 10 and inset 6 with the icon on the left give x = 20 and a
        // text width of 80.
        const auto x = (icon != nullptr && ! style.iconOnRight) ? inset + iconSpace : inset;

        // position 3 aligns the text left, 1 aligns it right, and any other value centres it. The
        // true argument to drawText shortens text that does not fit, using an ellipsis.
        const auto justification = style.position == 3 ? juce::Justification::centredLeft
                                 : style.position == 1 ? juce::Justification::centredRight
                                                       : juce::Justification::centred;
        g.setColour (colour);
        g.setFont (style.font);
        g.drawText (text, juce::Rectangle<float> (x, 0.0f, (float) getWidth() - iconSpace - inset, (float) getHeight()),
                    justification, true);
    }

    if (const auto* icon = getIcon(); icon != nullptr && icon->isValid())
    {
        const auto x = style.iconOnRight ? (float) getWidth() - style.iconMargin - style.iconWidth : style.iconMargin;
        // Centres the icon vertically. For example, a row height of 20 with an icon height of 10
        // gives y = 5.
        const auto y = (float) getHeight() / 2.0f - style.iconHeight / 2.0f;
        g.drawImage (*icon, juce::Rectangle<float> (x, y, style.iconWidth, style.iconHeight), juce::RectanglePlacement::stretchToFit);
    }
}
