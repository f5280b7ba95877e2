#pragma once

#include "presets/PresetLibrary.h"
#include "presets/browser/PMSimpleButton.h"
#include "presets/browser/PMTextInput.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The save panel, drawn over the browser's content: a name field with "Cancel" and either "Save"
// or, when the typed name is taken, "Overwrite". A name that cannot be saved (shorter than two
// characters, or one the library refuses as a file name) leaves Save greyed and inert. Return
// acts as Save (never as Overwrite); Escape acts as Cancel.
//
// The panel holds the state to save (`presetData`) from the moment the owner hands it over until
// a save or a cancel, when it frees it. It never hides itself: the owner does that in the
// delegate calls. A save that failed leaves the panel as it was, with its data and the typed
// name, and the owner shows why below the buttons (setMessage), so the user can try again.
class PMSaveAs : public juce::Component,
                 public PMSimpleButton::Delegate,
                 public juce::TextEditor::Listener
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual bool presetExists (int categoryIndex, juce::String name) = 0;
        virtual void closeSavePanel() = 0;

        // Saves `data` (null when the panel holds none) under `name`. True when the panel is
        // done with it; false when nothing was saved and the panel keeps its data.
        virtual bool savePresetAs (int categoryIndex, juce::String name, juce::MemoryBlock* data) = 0;
    };

    PMSaveAs();
    ~PMSaveAs() override;

    // Re-evaluates the buttons from the typed name; the owner calls it when it opens the panel.
    void updateButtons();

    // Shows `text` below the buttons, in a box grown to hold it; an empty text removes it.
    void setMessage (const juce::String& text);

    void paint (juce::Graphics&) override;
    void resized() override;
    void textEditorTextChanged (juce::TextEditor&) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;
    void simpleButtonClicked (PMSimpleButton* button) override;

    juce::Image caption;                              // drawn above the name field
    PMTextInput textInput;
    Delegate* delegate = nullptr;
    PresetEntry entry;                                // the current preset when the panel opened
    std::unique_ptr<juce::MemoryBlock> presetData;    // the state to save; null when none is held
    PMSimpleButton cancelButton, saveButton, overwriteButton;
    int targetCategory = 0;
    juce::Label messageLabel;                         // why the last save failed; hidden when empty

private:
    // The top left corner of the name field.
    juce::Point<float> fieldOrigin() const;

    // How much taller the box is while a message is shown.
    static constexpr float messageHeight = 34.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PMSaveAs)
};
