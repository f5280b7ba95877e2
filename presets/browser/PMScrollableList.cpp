#include "presets/browser/PMScrollableList.h"

#include <algorithm>

PMScrollableList::PMScrollableList()
{
    // JUCE's viewport takes the keyboard focus for its arrow keys. In a plug-in window embedded in
    // a host's window, the window system moves the focus out of the plug-in's window and back on
    // clicks (some window managers on every click), and each time it comes back JUCE gives it to
    // the component that last had it. A viewport that once had it would take it back from the
    // save panel's name field then, and the typed name would go nowhere. The name field is the
    // only part of the editor that takes the keyboard.
    setWantsKeyboardFocus (false);
}

PMScrollableList::~PMScrollableList()
{
    // The scroll bar belongs to the base class and outlives the member look-and-feel.
    getVerticalScrollBar().setLookAndFeel (nullptr);
}

void PMScrollableList::setList (PMList* newList)
{
    setScrollBarsShown (true, false);
    setScrollBarThickness (4);
    list = newList;
    setViewedComponent (list, false);
    getVerticalScrollBar().setLookAndFeel (&lookAndFeel);

    // The colours go to this scroller's own look-and-feel. JUCE's default look-and-feel is shared
    // by every plug-in instance and, in the standalone app, by its own windows.
    lookAndFeel.setColour (juce::ScrollBar::backgroundColourId, juce::Colour (0x00000000));
    lookAndFeel.setColour (juce::ScrollBar::trackColourId, juce::Colour (0xff4e4e4e));
    lookAndFeel.setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xffcccccc));
}

void PMScrollableList::resized()
{
    juce::Viewport::resized();
    layOutList();
    setViewPosition (0, 0);
}

void PMScrollableList::layOutList()
{
    if (list == nullptr)
        return;

    const auto rows = list->items.size();
    const auto height = std::max (getMaximumVisibleHeight() - 5, PMList::rowHeight * rows);

    // Resized where it is: the list stays scrolled as it was (the viewport moves it up only when
    // it became too short for that). Those who want the top ask for it.
    list->setSize (getWidth() - 8, height);

    // setBounds places the rows only when the size changes.
    for (int i = 0; i < rows; ++i)
        list->items.getUnchecked (i)->setBounds (0, PMList::rowHeight * i, list->getWidth(), PMList::rowHeight);
}
