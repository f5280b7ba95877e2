#pragma once

#include "presets/browser/PMList.h"
#include "presets/browser/ScrollerLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A scroll view showing one PMList (not owned) with a 4-point vertical scroll bar and never a
// horizontal one. It never takes the keyboard focus (see the constructor). The list is kept 8 points narrower than the view, so the bar never covers a
// row, and 5 points shorter than the view area when its rows fit, so no bar shows then.
class PMScrollableList : public juce::Viewport
{
public:
    PMScrollableList();
    ~PMScrollableList() override;

    // Shows `list`, and sets up the scroll bar to use this scroller's own look.
    void setList (PMList* list);

    void resized() override;

    // Sizes the list to the view (see above) and places its rows, keeping the scroll position as
    // far as the new size allows.
    void layOutList();

    ScrollerLookAndFeel lookAndFeel;   // used by the vertical scroll bar only
    PMList* list = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PMScrollableList)
};
