/*
 * Lays out a popup list of rows in a grid, and keeps exactly the clicked row selected. The rows
 * hang either straight off the content component or inside a viewport, depending on scrollable.
 * resized first moves the content to the right place, then sizes the rows and the content, and
 * finally the plate and background.
 */
#include "widgets/HBList.h"

HBList::HBList()
{
    viewport.laf.thumbColour = scrollThumbColour;
    viewport.laf.trackColour = scrollTrackColour;
    // Only the vertical scroll bar is shown; rows wrap into columns, so the list never scrolls
    // sideways.
    viewport.setScrollBarsShown (true, false);
}

void HBList::buttonClicked (HBButton*)
{
    show();
}

void HBList::listItemClicked (HBListItem* item)
{
    // The selection is updated before the delegate hears of it, so the delegate sees the new
    // state.
    select (item->index);

    if (delegate != nullptr)
        delegate->listItemSelected (this, item);
}

void HBList::select (int index)
{
    // Every item is visited, so any earlier selection is cleared. An index that matches no item
    // leaves nothing selected.
    for (auto& item : items)
    {
        item->selected = item->index == index;
        item->repaint();
    }
}

HBListItem& HBList::addItem (const juce::String& text, const HBListItemStyle& style)
{
    // The index is the count before the push, so rows are numbered 0, 1, 2 in the order they are
    // added. The vector owns the rows; content only shows them.
    items.push_back (std::make_unique<HBListItem> (text, style, (int) items.size()));
    auto& item = *items.back();
    item.delegate = this;
    content.addAndMakeVisible (item);
    return item;
}

void HBList::dismiss()
{
    HBPopupView::dismiss();

    if (delegate != nullptr)
        delegate->listDismissed (this);
}

void HBList::placeContent()
{
    if (scrollable)
    {
        if (viewport.getViewedComponent() != &content)
        {
            removeChildComponent (&content);
            // false means the viewport does not delete content, which is a member of the list.
            viewport.setViewedComponent (&content, false);
            addAndMakeVisible (viewport);
        }
    }
    else if (content.getParentComponent() != this)
    {
        viewport.setViewedComponent (nullptr, false);
        removeChildComponent (&viewport);
        addAndMakeVisible (content);
    }
}

void HBList::resized()
{
    placeContent();

    const auto inset = (int) frameInset;
    auto d = (float) (getWidth() - 2 * inset);

    if (scrollable)
    {
        viewport.setScrollBarThickness (juce::jmax (1, (int) scrollBarWidth));
        viewport.setBounds (inset, inset, (int) d, getHeight() - 2 * inset);
        // For example, width 200 and inset 4 give d = 192. With scrollable set and a 5-pixel bar,
        // d becomes 183. Two columns with a gap of 3 give f = (183 - 3) / 2 = 90.
        d -= scrollBarWidth + 4.0f;
    }
    else
    {
        content.setBounds (inset, inset, (int) d, getHeight() - 2 * inset);
    }

    const auto columns = juce::jmax (1, numColumns);
    const auto f = (d - (float) (columns - 1) * columnGap) / (float) columns;
    const auto h = (float) (int) itemHeight;
    auto x = 0.0f;
    auto y = 0.0f;

    for (auto& item : items)
    {
        item->setBounds ((int) x, (int) y, (int) f, (int) h);
        x += columnGap + f;

        // Continuing the example, the second item ends with x = 186, which is at least 183, so the
        // next item starts a new row.
        if (x >= d)
        {
            x = 0.0f;
            y += rowGap + h;
        }
    }

    // A last row that is not full still needs its height, or it could not be scrolled to.
    if (x > 0.0f)
        y += rowGap + h;

    if (scrollable)
        content.setBounds (0, 0, (int) d, (int) (y - rowGap));

    layOutPlateAndBackground();
}
