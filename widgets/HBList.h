#pragma once

#include "widgets/HBButton.h"
#include "widgets/HBListItem.h"
#include "widgets/HBPopupView.h"
#include "widgets/HBScrollableListView.h"

#include <memory>
#include <vector>

// A popup list: rows (HBListItem) laid out in a grid of `numColumns` columns, one of them
// selected. A clicked row becomes the selection and is reported to the delegate; the list shows
// itself when the button it is the delegate of is clicked. When `scrollable` is set the rows sit
// in a viewport with a slim scroll bar, and `scrollBarWidth` + 4 pixels are kept free for it.
class HBList : public HBPopupView,
               public HBButton::Delegate,
               public HBListItem::Delegate
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;

        // The user clicked a row that was not selected; it is the selection now.
        virtual void listItemSelected (HBList* list, HBListItem* item) = 0;

        // The list was dismissed (also when it was not shown).
        virtual void listDismissed (HBList* list) = 0;
    };

    HBList();

    // Shows the list.
    void buttonClicked (HBButton* button) override;

    // Selects the item and reports it.
    void listItemClicked (HBListItem* item) override;

    // Marks the item of that index as the selection (and no other); reports nothing.
    virtual void select (int index);

    // Adds a row with the next index, as the last item.
    HBListItem& addItem (const juce::String& text, const HBListItemStyle& style);

    // As HBPopupView's, then tells the delegate, whether or not the list was shown.
    void dismiss() override;

    void resized() override;

    int numColumns = 1;
    float itemHeight = 20.0f;
    float columnGap = 0.0f;
    float rowGap = 0.0f;
    bool scrollable = false;
    float scrollBarWidth = 5.0f;
    Delegate* delegate = nullptr;
    juce::Component content;
    HBScrollableListView viewport;
    std::vector<std::unique_ptr<HBListItem>> items;

    // The scroll bar's colours of a scrollable list.
    static constexpr juce::uint32 scrollThumbColour = 0x80c8c1b9;
    static constexpr juce::uint32 scrollTrackColour = 0x20c8c1b9;

private:
    void placeContent();
};
