#pragma once

#include "platform/FileDialogue.h"
#include "presets/PresetLibrary.h"
#include "presets/browser/PresetChangeObserver.h"
#include "presets/browser/PresetManagerView.h"
#include "presets/browser/RevealButtonStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// Connects the preset browser to the preset library and to the processor: it loads, imports,
// exports and deletes presets for the browser, and reacts to changes of the preset folders.
//
// It reaches the processor only through a PresetDataProvider (the editor), so it never touches a
// parameter itself. The editor owns the controller for as long as the editor exists; the
// controller owns the browser. The library belongs to the processor and outlives both.
//
// Import and export use the platform's file dialogues without blocking: the effect happens when
// the dialogue closes. While one is open a second Load or Export is ignored. When the controller
// is destroyed with a dialogue open, the dialogue is closed and nothing of it is called back.
// An import or export that fails says why in a notice over the browser, which stays open; a
// refused import changes neither the parameters nor the library.
class PresetManagerController : public PresetManagerView::Delegate,
                                public PresetChangeObserver::Delegate,
                                public PresetLibrary::Delegate
{
public:
    // How the preset subsystem reads and applies the processor's parameters; the editor
    // implements it.
    class PresetDataProvider
    {
    public:
        virtual ~PresetDataProvider() = default;

        // The current parameter set in preset form, owned by the caller.
        virtual std::unique_ptr<juce::MemoryBlock> getPresetData() = 0;

        // Applies a preset's parameter set; the caller keeps the bytes.
        virtual void setPresetData (const void* data, int size) = 0;

        // The editor.
        virtual juce::Component* getEditorComponent() = 0;

        // The component the browser and its backdrop are added to when opened.
        virtual juce::Component* getBrowserParent() = 0;

        // Told after every preset loaded from the library, with the name hashes of its category
        // and of the preset.
        virtual void presetLoaded (int categoryNameHash, int presetNameHash) = 0;

        virtual bool queryFlag() = 0;
    };

    // Builds the browser with the library, the provider's browser parent, this controller and
    // `style`, and starts watching the user preset folders.
    PresetManagerController (PresetDataProvider& provider, PresetLibrary& library, const RevealButtonStyle& style);
    ~PresetManagerController() override;

    // Shows the category of the library's current preset in the browser, and the current preset
    // in the bar.
    void showCurrentInView();

    // PresetManagerView::Delegate
    bool loadPreset (int categoryIndex, int presetIndex) override;
    std::unique_ptr<juce::MemoryBlock> getPresetData() override;
    void importPreset() override;
    void exportPreset() override;
    void deletePreset (int categoryIndex, int presetIndex) override;

    // A preset-change message: "p" (the preset folders changed: rescan everything), "r" (the user
    // root folder changed: rescan it) or a preset in standard base64, which is applied as an
    // imported preset. Anything else is ignored.
    void handleMessage (const char* message);

    // PresetChangeObserver::Delegate
    void presetChanged (PresetChangeObserver* source, const char* message) override;

    // PresetLibrary::Delegate: the library took another catalogue (a rescan, or a state restore
    // that found its preset only in a newer one); the browser shows it.
    void presetCatalogueReplaced (const PresetCatalogue& previous) override;

    // Whether an import or export dialogue is open.
    bool isFileDialogueOpen() const noexcept { return fileDialogue != nullptr; }

    PresetDataProvider* provider;
    PresetLibrary* library;
    RevealButtonStyle browserStyle;
    PresetManagerView view;
    PresetChangeObserver folderObserver;

private:
    // Applies a decoded preset that is not one of the library's: the current preset becomes
    // unlisted under `name`.
    void applyUnlisted (const juce::MemoryBlock& payload, const juce::String& name);

    void launchExportDialogue (const juce::File& startingFile);
    void importChosenFile (const juce::File& file);
    void exportToChosenFile (juce::File file);

    // The dialogue being shown and, during an export, the encoded preset waiting for its file.
    // Destroyed first, so a dialogue open at the end never calls back into the rest.
    std::unique_ptr<juce::MemoryBlock> pendingExport;
    std::unique_ptr<FileDialogue> fileDialogue;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManagerController)
};
