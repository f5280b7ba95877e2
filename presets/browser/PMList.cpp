/*
 * Implements the row list. Each Item tracks its own press and turns a release or a delete-button
 * click into rowClicked or rowDeleteClicked on its list. The list updates the rows' selected flags
 * and forwards the row's index, with its listId, to its Delegate. resized stacks the rows 24
 * points apart, and clearRows deletes them all.
 */
#include "presets/browser/PMList.h"

#include <cstdlib>

PMList::Item::Item()
{
    // The row receives its own delete button's click and passes it on as rowDeleteClicked.
    deleteButton.delegate = this;
    setWantsKeyboardFocus (false);
}

int PMList::Item::parentY() const
{
    // An unparented row reports 0, so mouseUp sees no scrolling.
    if (auto* list = getParentComponent())
        return list->getY();

    return 0;
}

void PMList::Item::mouseDown (const juce::MouseEvent&)
{
    pressParentY = parentY();
    isDown = true;
    repaint();
}

void PMList::Item::mouseUp (const juce::MouseEvent& e)
{
    if (! isDown)
        return;

    isDown = false;

    // A row whose list was scrolled between press and release, and the row already selected,
    // report nothing.
    const auto inside = getLocalBounds().contains (e.getPosition());
    // A shift of at most 1 point still counts as unmoved; for example, a list at y -48 on press
    // and -49 on release still gives a click.
    const auto listStayed = std::abs (parentY() - pressParentY) <= 1;

    if (inside && ! selected && listStayed)
    {
        // Loading the clicked preset may lead to the rows being rebuilt, which deletes this row:
        // after the call it is touched only if it still exists.
        const SafePointer<Item> self (this);
        delegate->rowClicked (index);

        if (self == nullptr)
            return;
    }

    repaint();
}

void PMList::Item::paint (juce::Graphics& g)
{
    if (selected)
        g.fillAll (juce::Colour (0xff555555));

    g.setColour (juce::Colour (0xffffffff));
    g.setFont (font);
    g.drawText (name, 5, 0, getWidth() - 5, getHeight(), juce::Justification::centredLeft, true);
}

void PMList::Item::resized()
{
    // The button covers the rightmost 20 points at full row height.
    if (deletable)
        deleteButton.setBounds (getWidth() - 20, 0, 20, getHeight());
}

void PMList::Item::simpleButtonClicked (PMSimpleButton* button)
{
    if (button == &deleteButton)
        delegate->rowDeleteClicked (index);
}

void PMList::paint (juce::Graphics& g)
{
    if (! items.isEmpty())
        return;

    g.setColour (juce::Colour (0xff202020));
    g.setFont (font);
    g.drawText ("[EMPTY]", 0, 0, getWidth(), getHeight(), juce::Justification::centred, true);
}

void PMList::resized()
{
    for (int i = 0; i < items.size(); ++i)
        items.getUnchecked (i)->setBounds (0, (int) (i * (double) rowHeight), getWidth(), rowHeight);

    repaint();
}

void PMList::rowClicked (int index)
{
    for (auto* item : items)
    {
        // Rows are matched by their index field, so every row carrying a duplicate index is
        // selected.
        const auto selected = item->index == index;

        if (item->selected != selected)
        {
            item->selected = selected;
            item->repaint();
        }
    }

    // The flags are set before the delegate hears of the click, and the delegate may rebuild the
    // rows (see Item::mouseUp).
    delegate->itemSelected (listId, index);
}

void PMList::rowDeleteClicked (int index)
{
    delegate->itemDeleteClicked (listId, index);
}

void PMList::clearRows()
{
    // OwnedArray::clear deletes each row, and deleting a component also detaches it from the list.
    items.clear();
    repaint();
}
