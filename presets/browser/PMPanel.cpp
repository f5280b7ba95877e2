/*
 * Wires the four header buttons to the panel, sizes and places them from their draw sizes, and
 * turns each button's click into the matching Delegate call.
 */
#include "presets/browser/PMPanel.h"

PMPanel::PMPanel()
{
    for (auto* button : { &saveAsButton, &saveButton, &loadButton, &exportButton })
        button->delegate = this;
}

// Draws nothing; the buttons paint themselves.
void PMPanel::paint (juce::Graphics&) {}

void PMPanel::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    // Widths are the buttons' drawSize widths truncated to whole points; every button takes the
    // panel's full height.
    const auto saveWidth = (int) saveButton.drawSize.width;
    const auto saveAsWidth = (int) saveAsButton.drawSize.width;
    const auto loadWidth = (int) loadButton.drawSize.width;
    const auto exportWidth = (int) exportButton.drawSize.width;

    saveButton.setBounds (0, 0, saveWidth, h);
    saveAsButton.setBounds (saveWidth + 8, 0, saveAsWidth, h);
    // The right pair is placed from the right edge. For example, width 300 with Export 60 and Load
    // 50 wide puts Export at x 240 and Load at x 182.
    exportButton.setBounds (w - exportWidth, 0, exportWidth, h);
    loadButton.setBounds (w - exportWidth - loadWidth - 8, 0, loadWidth, h);
}

void PMPanel::simpleButtonClicked (PMSimpleButton* button)
{
    // A disabled button never reports a click, so no check is needed here.
    if (button == &saveAsButton)
        delegate->openSavePanel();
    else if (button == &saveButton)
        delegate->saveCurrent();
    else if (button == &loadButton)
        delegate->loadClicked();
    else if (button == &exportButton)
        delegate->exportClicked();
}
