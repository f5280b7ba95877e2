#pragma once

#include "widgets/HBBackground.h"
#include "widgets/HBBackgroundPainter.h"
#include "widgets/HBTooltipParent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

// A contact sheet of widgets: rows of cells, each cell one widget in one state, drawn the way an
// owner shows it (its static artwork in a cached background behind it, its own painting on top),
// at twice the logical size so images made for doubled resolution show pixel for pixel.
//
//   GallerySheet sheet (font);
//   sheet.addRow ("Knobs");
//   sheet.add ("value 0.5", std::move (knob));     // any juce::Component, sized by the caller
//   sheet.render().
class GallerySheet
{
public:
    // The cell a widget is shown in: an owner with a background, which is also a tooltip parent.
    // A margin (logical pixels) around the widget leaves room for its captions.
    class Cell : public juce::Component,
                 public HBTooltipParent
    {
    public:
        Cell (std::unique_ptr<juce::Component> widget, juce::BorderSize<int> margin);

        void resized() override;
        void paint (juce::Graphics& g) override;

        juce::Component& getWidget() noexcept  { return *widget; }

        // Keeps a component that placed itself in the cell (a tooltip) for the cell's life.
        void keep (std::unique_ptr<juce::Component> component)  { kept.push_back (std::move (component)); }

    private:
        std::unique_ptr<juce::Component> widget;
        HBBackground background;
        HBBackgroundPainter painter;
        std::vector<std::unique_ptr<juce::Component>> kept;
    };

    explicit GallerySheet (juce::Font labelFont);

    // Starts a new row with a title.
    void addRow (const juce::String& title);

    // Adds a widget (already sized and in the state to show) with its caption to the current row
    // and returns its cell.
    Cell& add (const juce::String& caption, std::unique_ptr<juce::Component> widget,
              juce::BorderSize<int> margin = juce::BorderSize<int> (40));

    // The whole sheet, at 2 device pixels per logical pixel.
    juce::Image render();

private:
    struct Row
    {
        juce::String title;
        std::vector<std::pair<juce::String, std::unique_ptr<Cell>>> cells;
    };

    std::vector<Row> rows;
    juce::Font font;
};
