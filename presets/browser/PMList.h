#pragma once

#include "presets/browser/PMSimpleButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

// How a row of a PMList reports to its list.
class PMListItemDelegate
{
public:
    virtual ~PMListItemDelegate() = default;
    virtual void rowClicked (int index) = 0;
    virtual void rowDeleteClicked (int index) = 0;
};

// A list of selectable rows, 24 points high each, one below the other. The owner creates, fills
// and adds the rows; the list deletes them when it is destroyed. An empty list shows "[EMPTY]".
class PMList : public juce::Component,
               public PMListItemDelegate
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void itemSelected (int listId, int index) = 0;
        virtual void itemDeleteClicked (int listId, int index) = 0;
    };

    // One row: a name, drawn highlighted while selected, and for deletable rows a delete button
    // at the right end.
    class Item : public juce::Component,
                 public PMSimpleButton::Delegate
    {
    public:
        Item();

        void mouseDown (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;
        void resized() override;
        void simpleButtonClicked (PMSimpleButton* button) override;

        juce::Font font;
        int pressParentY = 0;              // y of the parent list at the last press
        bool isDown = false;
        PMListItemDelegate* delegate = nullptr;
        PMSimpleButton deleteButton;       // a child only when the row is deletable
        juce::String name;
        int index = 0;                     // the row's identity, handed back in callbacks
        bool deletable = false;
        bool selected = false;

    private:
        int parentY() const;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Item)
    };

    static constexpr int rowHeight = 24;

    PMList() = default;

    void paint (juce::Graphics&) override;
    void resized() override;
    void rowClicked (int index) override;
    void rowDeleteClicked (int index) override;

    // Removes and deletes every row.
    void clearRows();

    juce::Font font;                       // for the "[EMPTY]" text
    int listId = 0;                        // handed back to the delegate
    Delegate* delegate = nullptr;
    juce::OwnedArray<Item> items;          // in row order; each also a child of the list

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PMList)
};
