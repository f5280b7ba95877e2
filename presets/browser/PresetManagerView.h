#pragma once

#include "presets/PresetLibrary.h"
#include "presets/browser/BackgroundPlateDelegate.h"
#include "presets/browser/BrowserLook.h"
#include "presets/browser/BrowserRows.h"
#include "presets/browser/PMList.h"
#include "presets/browser/PMModalDialogue.h"
#include "presets/browser/PMNotice.h"
#include "presets/browser/PMPanel.h"
#include "presets/browser/PMRevealButton.h"
#include "presets/browser/PMSaveAs.h"
#include "presets/browser/PMScrollableList.h"
#include "presets/browser/RevealButtonStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

// The preset browser: a dark floating panel over the editor with a header of four buttons
// ("Save as...", "Save", "Load...", "Export..."), the categories on the left and the presets of
// the shown category on the right. It also owns the preset bar that stays in the editor, the
// translucent backdrop that dims the editor while the browser is open, the save panel and the
// delete confirmation.
//
// The view reads and changes the preset library directly for selection and saving; loading,
// importing, exporting and deleting go to its delegate (the preset manager controller). It starts
// closed: the bar opens it, a click beside it or a finished import closes it. Its own images and
// fonts are compiled into the program; only the bar's font and arrows come from the editor.
class PresetManagerView : public juce::Component,
                          public PMRevealButton::Delegate,
                          public BackgroundPlateDelegate,
                          public PMList::Delegate,
                          public PMPanel::Delegate,
                          public PMSaveAs::Delegate,
                          public PMModalDialogue::Delegate
{
public:
    // What the view asks its owner to do.
    class Delegate
    {
    public:
        virtual ~Delegate() = default;

        // Reads, checks and applies a listed preset; true when it was applied.
        virtual bool loadPreset (int categoryIndex, int presetIndex) = 0;

        // The current parameter set in preset form, owned by the caller.
        virtual std::unique_ptr<juce::MemoryBlock> getPresetData() = 0;

        virtual void importPreset() = 0;
        virtual void exportPreset() = 0;
        virtual void deletePreset (int categoryIndex, int presetIndex) = 0;
    };

    // The translucent cover of the whole editor while the browser is open; a click on it closes
    // the browser.
    class Background : public juce::Component
    {
    public:
        Background() = default;

        void paint (juce::Graphics&) override;
        void mouseDown (const juce::MouseEvent&) override;

        BackgroundPlateDelegate* delegate = nullptr;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Background)
    };

    // `parent` is the editor: the browser and its backdrop are added to it when opened. Nothing
    // is added to it here; the owner places the view and the bar.
    PresetManagerView (PresetLibrary& library, juce::Component* parent, Delegate* delegate,
                       const RevealButtonStyle& style);

    // Shows the presets of category `categoryIndex` (none for an index out of range) and
    // updates the bar.
    void showCategory (int categoryIndex);

    // Shows `entry` in the bar and updates the arrows and the header's "Save".
    void showCurrentPreset (const PresetEntry& entry);

    // Shows the library's current preset as one that is not listed: no preset row selected.
    void showCurrentAsUnlisted();

    // Recreates the category rows from the library.
    void rebuildCategoryList();

    // After the library was rescanned: rebuilds both lists, shows `categoryIndex`, scrolls both
    // lists to the top and shows the current preset.
    void refreshAfterRescan (int categoryIndex);

    // Whether the browser is open (added to the parent).
    bool isOpen() const;

    // Tells the user, over the browser's content, that something they asked for did not happen.
    void showNotice (const juce::String& title, const juce::String& message);

    // PMSaveAs::Delegate
    bool presetExists (int categoryIndex, juce::String name) override;
    void closeSavePanel() override;
    bool savePresetAs (int categoryIndex, juce::String name, juce::MemoryBlock* data) override;

    // PMPanel::Delegate
    void openSavePanel() override;
    void saveCurrent() override;
    void loadClicked() override;
    void exportClicked() override;

    // Closes the browser: frees the save panel's data, removes the save panel, the dialogue and
    // the notice, then the view and its backdrop from the parent.
    void closeBrowser();

    // BackgroundPlateDelegate
    void backgroundClicked() override;

    // PMRevealButton::Delegate
    void openBrowser() override;
    void stepNext() override;
    void stepPrevious() override;
    bool canStepNext() override;
    bool canStepPrevious() override;

    // PMList::Delegate
    void itemSelected (int listId, int index) override;
    void itemDeleteClicked (int listId, int index) override;

    // PMModalDialogue::Delegate
    void dialogueDismissed (int tag, bool confirmed, int categoryIndex, int presetIndex) override;

    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    static constexpr int categoryListId = 0;
    static constexpr int presetListId = 1;

    PMModalDialogue dialogue;
    PMSaveAs savePanel;
    PMNotice notice;          // a save or a deletion that failed
    Delegate* delegate;
    PMRevealButton presetBar;
    Background backdrop;
    PMScrollableList categoryScroller;
    PMScrollableList presetScroller;
    PMList categoryList;
    PMList presetList;
    PMPanel buttonPanel;
    int shownCategory = -1;
    PresetLibrary* library;
    juce::Component* parent;
    juce::Image categoryCaption, presetCaption;
    std::array<juce::Image, 9> frameImages;   // top-left, top, top-right, left, centre, right, bottom-left, bottom, bottom-right

private:
    void refreshPresetSelection();
    void setSelectedCategoryRow (int categoryIndex);

    // Stepping: loads the library's current preset after a step moved it, showing its category;
    // when the load fails, puts the current preset, the shown category and the rows back.
    void loadSteppedPreset (const PresetEntry& before, int shownBefore);

    BrowserLook look;
    BrowserRows rows;

    // The preset the delete dialogue names, deleted only if the row it was asked for still is
    // that preset when the user confirms.
    struct PendingDelete
    {
        juce::String name, path;
    };

    PendingDelete pendingDelete;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManagerView)
};
