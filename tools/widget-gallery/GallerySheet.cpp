/*
 * Lays out rows of widget cells and draws them into one image. add wraps each widget in a Cell,
 * sized to the widget plus its margin and given a cached background that is re-rendered on each
 * resize. render walks the rows twice: first to measure column widths and row heights, then to
 * draw each row title, a snapshot of each cell and its caption. Each row owns its cells through
 * unique_ptr. Drawing uses logical pixels under a transform by scale, so the image is scale times
 * the measured size.
 */
#include "tools/widget-gallery/GallerySheet.h"

namespace
{
    // Used both for the output image size and for each cell snapshot, so snapshots land one device
    // pixel per image pixel.
    constexpr float scale = 2.0f;
    constexpr int titleWidth = 120;     // logical pixels
    constexpr int captionHeight = 18;
    constexpr int gap = 10;
    const juce::Colour sheetColour (0xff1a262a);
    const juce::Colour cellColour (0xff30403f);
    const juce::Colour textColour (0xffc8c1b9);
}

GallerySheet::Cell::Cell (std::unique_ptr<juce::Component> w, juce::BorderSize<int> margin)
    : widget (std::move (w))
{
    // The fill colour is set before setSize, so the background rendered by the resize it triggers
    // already uses it.
    background.fillColour = cellColour.getARGB();
    widget->setTopLeftPosition (margin.getLeft(), margin.getTop());
    addAndMakeVisible (*widget);
    // A 64 x 64 knob with the default margin of 40 becomes a 144 x 144 cell, with the widget at
    // (40, 40).
    setSize (widget->getWidth() + margin.getLeftAndRight(), widget->getHeight() + margin.getTopAndBottom());
}

void GallerySheet::Cell::resized()
{
    // The background image is rebuilt here, once per size change; paint only draws the cached
    // image.
    background.render (*this, (float) getWidth(), (float) getHeight());
}

void GallerySheet::Cell::paint (juce::Graphics& g)
{
    painter.draw (g, background.getImage(), (float) getWidth(), (float) getHeight());
}

GallerySheet::GallerySheet (juce::Font labelFont)
    : font (labelFont.withHeight (13.0f))
{
}

void GallerySheet::addRow (const juce::String& title)
{
    rows.push_back ({ title, {} });
}

GallerySheet::Cell& GallerySheet::add (const juce::String& caption, std::unique_ptr<juce::Component> widget,
                                       juce::BorderSize<int> margin)
{
    // add works without a prior addRow by opening an untitled row.
    if (rows.empty())
        addRow ({});

    auto cell = std::make_unique<Cell> (std::move (widget), margin);
    // The reference stays valid after the move and after later vector growth, because the Cell
    // lives on the heap.
    auto& result = *cell;
    rows.back().cells.emplace_back (caption, std::move (cell));
    return result;
}

juce::Image GallerySheet::render()
{
    // Lay out: one line per row, cells side by side, the caption under each cell.
    int width = 0, height = gap;
    std::vector<int> rowHeights;

    for (auto& row : rows)
    {
        int x = titleWidth + gap, tallest = 0;

        for (auto& [caption, cell] : row.cells)
        {
            // Columns are at least 80 wide so captions fit; an 18 x 18 button with margin 20 gives
            // a 58 wide cell in an 80 wide column.
            x += juce::jmax (cell->getWidth(), 80) + gap;
            tallest = juce::jmax (tallest, cell->getHeight());
        }

        width = juce::jmax (width, x);
        rowHeights.push_back (tallest + captionHeight);
        height += tallest + captionHeight + gap;
    }

    // With no rows, width is 0, and jmax keeps the image at least 1 pixel wide.
    juce::Image sheet (juce::Image::RGB, juce::jmax (1, juce::roundToInt ((float) width * scale)),
                       juce::jmax (1, juce::roundToInt ((float) height * scale)), true);
    juce::Graphics g (sheet);
    g.addTransform (juce::AffineTransform::scale (scale));
    g.fillAll (sheetColour);
    g.setFont (font);

    int y = gap;

    for (size_t r = 0; r < rows.size(); ++r)
    {
        auto& row = rows[r];
        g.setColour (textColour);
        // The title is centred against the cell area only, not the caption strip below it.
        g.drawText (row.title, gap, y, titleWidth - gap, rowHeights[r] - captionHeight, juce::Justification::centredLeft, true);

        int x = titleWidth + gap;

        for (auto& [caption, cell] : row.cells)
        {
            const auto columnWidth = juce::jmax (cell->getWidth(), 80);
            // A cell narrower than its column is centred in it: 58 in 80 gives an offset of 11.
            const auto cellX = x + (columnWidth - cell->getWidth()) / 2;
            // The snapshot is taken at scale, then drawn into the logical-size rectangle, so it is
            // not resampled.
            const auto picture = cell->createComponentSnapshot (cell->getLocalBounds(), true, scale);
            g.drawImage (picture, juce::Rectangle<float> ((float) cellX, (float) y, (float) cell->getWidth(), (float) cell->getHeight()));

            g.setColour (textColour);
            // The caption starts 2 pixels below the cell and is captionHeight - 4 high, leaving a
            // margin inside the caption strip.
            g.drawText (caption, x, y + cell->getHeight() + 2, columnWidth, captionHeight - 4, juce::Justification::centred, true);
            x += columnWidth + gap;
        }

        y += rowHeights[r] + gap;
    }

    return sheet;
}
