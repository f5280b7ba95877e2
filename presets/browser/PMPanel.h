#pragma once

#include "presets/browser/PMSimpleButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The browser's header strip: "Save" and "Save as..." at the left, "Load..." and "Export..." at
// the right, each as wide as its draw size, with 8 points between neighbours.
class PMPanel : public juce::Component,
                public PMSimpleButton::Delegate
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void openSavePanel() = 0;
        virtual void saveCurrent() = 0;
        virtual void loadClicked() = 0;
        virtual void exportClicked() = 0;
    };

    PMPanel();

    void paint (juce::Graphics&) override;
    void resized() override;
    void simpleButtonClicked (PMSimpleButton* button) override;

    PMSimpleButton saveAsButton, saveButton, loadButton, exportButton;
    Delegate* delegate = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PMPanel)
};
