#pragma once

#include "widgets/TextStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

// How a list row looks: the text style (alignment in `position`, text and background colours for
// normal, selected and pressed rows, corner radius, text inset in `offset.x`, font) and an
// optional icon at one edge.
struct HBListItemStyle : TextStyle
{
    HBListItemStyle() = default;
    explicit HBListItemStyle (const TextStyle& text) : TextStyle (text) {}

    juce::Image icon;
    bool iconOnRight = true;
    float iconMargin = 0.0f;
    float iconWidth = 10.0f;
    float iconHeight = 10.0f;
};

// One row of an HBList: a text on a (rounded) background, with an optional icon. A release on the
// row reports a click to the list, unless the row is already selected, the release lies outside
// the row (its right and bottom edges count as outside), or the list was scrolled by 2 pixels or
// more since the press.
class HBListItem : public juce::Component
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void listItemClicked (HBListItem* item) = 0;
    };

    HBListItem (const juce::String& text, const HBListItemStyle& style, int index);

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    // The icon, or null when there is none.
    virtual const juce::Image* getIcon() const;

    HBListItemStyle style;
    juce::String text;
    bool selected = false;
    bool isDown = false;
    int index = 0;
    int pressParentY = 0;
    Delegate* delegate = nullptr;
};
