#include "presets/browser/PresetManagerController.h"

#include "presets/PresetFormat.h"
#include "presets/SafeFileWriter.h"
#include "presets/browser/BrowserMessages.h"

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
 #include <unistd.h>
#endif

namespace
{
    constexpr const char* importedPresetName = "** Imported **";

    // Whether a program that shows the desktop's file dialogue (zenity or kdialog) is on the PATH
    // now. JUCE asks this once per process and then keeps the answer; asking for every dialogue
    // means a program removed meanwhile is not tried, and JUCE's own dialogue is used instead.
    bool platformDialogueAvailable()
    {
       #if JUCE_LINUX || JUCE_BSD
        const auto path = juce::SystemStats::getEnvironmentVariable ("PATH", {});

        for (const auto& folder : juce::StringArray::fromTokens (path, ":", ""))
        {
            if (folder.isEmpty())
                continue;

            for (const char* program : { "zenity", "kdialog" })
            {
                const auto file = folder + "/" + program;

                if (access (file.toRawUTF8(), X_OK) == 0 && juce::File (file).existsAsFile())
                    return true;
            }
        }

        return false;
       #else
        return true;
       #endif
    }

    // Whether files can be made and removed in `folder` by this process.
    bool folderIsWritable (const juce::File& folder)
    {
       #if JUCE_LINUX || JUCE_BSD || JUCE_MAC
        return access (folder.getFullPathName().toRawUTF8(), W_OK | X_OK) == 0;
       #else
        return folder.hasWriteAccess();
       #endif
    }

    juce::String nameOf (const PresetLibrary& library, int categoryIndex, int presetIndex)
    {
        if (! juce::isPositiveAndBelow (categoryIndex, library.categories.size()))
            return {};

        const auto& category = library.categories.getReference (categoryIndex);

        if (presetIndex < 0)
            return category.name;

        return juce::isPositiveAndBelow (presetIndex, category.presets.size())
                   ? category.presets.getReference (presetIndex).name
                   : juce::String();
    }
}

PresetManagerController::PresetManagerController (PresetDataProvider& providerToUse, PresetLibrary& libraryToUse,
                                                  const RevealButtonStyle& style)
    : provider (&providerToUse),
      library (&libraryToUse),
      browserStyle (style),
      view (libraryToUse, providerToUse.getBrowserParent(), this, style),
      folderObserver (*this, libraryToUse.userPresetsFolder())
{
    // Presets copied in, saved by another instance or deleted while no editor was open show from
    // the start: the library takes the newest catalogue, read anew if the folders changed.
    library->delegate = this;
    library->refresh();
}

PresetManagerController::~PresetManagerController()
{
    library->delegate = nullptr;

    // Closes an open dialogue without calling back: JUCE kills the dialogue's program, which is
    // then collected so that it leaves nothing behind in the host.
    if (fileChooser != nullptr)
    {
        fileChooser.reset();
        dialogueProgram.endAfterChooserDestroyed();
    }
}

void PresetManagerController::showCurrentInView()
{
    view.showCategory (library->current.categoryIndex);
}

//==============================================================================
bool PresetManagerController::loadPreset (int categoryIndex, int presetIndex)
{
    const auto bytes = library->readPresetFile (categoryIndex, presetIndex);

    if (! bytes.has_value())
        return false;

    const auto payload = decodePreset (*bytes, library->legacyPresetLength);

    if (! payload.has_value())
        return false;

    provider->setPresetData (payload->getData(), (int) payload->getSize());
    provider->presetLoaded (nameOf (*library, categoryIndex, -1).hashCode(),
                            nameOf (*library, categoryIndex, presetIndex).hashCode());
    return true;
}

std::unique_ptr<juce::MemoryBlock> PresetManagerController::getPresetData()
{
    return provider->getPresetData();
}

void PresetManagerController::deletePreset (int categoryIndex, int presetIndex)
{
    if (! juce::isPositiveAndBelow (categoryIndex, library->categories.size())
        || ! library->categories.getReference (categoryIndex).isUser)
        return;

    const auto& presets = library->categories.getReference (categoryIndex).presets;

    if (! juce::isPositiveAndBelow (presetIndex, presets.size()))
        return;

    const juce::File file (presets.getReference (presetIndex).path);

    // Nothing changes unless the file is gone: the preset stays listed, and stays current.
    if (! file.deleteFile())
    {
        view.showNotice (BrowserMessages::deleteFailedTitle(),
                         BrowserMessages::deleteFailed (! folderIsWritable (file.getParentDirectory())));
        return;
    }

    // The category is read again: a current preset whose file went stays current by name only.
    library->scanCategory (categoryIndex, false);
    view.showCategory (categoryIndex);
}

//==============================================================================
void PresetManagerController::launchFileChooser (int flags, std::function<void (const juce::FileChooser&)> whenClosed)
{
    dialogueProgram.launch (*fileChooser, flags, std::move (whenClosed));
}

void PresetManagerController::importPreset()
{
    // JUCE would end the dialogue already open.
    if (fileChooser != nullptr)
        return;

    fileChooser = std::make_unique<juce::FileChooser> ("Import Preset", juce::File(),
                                                       "*." + juce::String (library->extension),
                                                       platformDialogueAvailable());

    launchFileChooser (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                       [this] (const juce::FileChooser& chooser)
                       {
                           const auto file = chooser.getResult();
                           fileChooser.reset();

                           // Cancelled: the browser stays open.
                           if (file != juce::File())
                               importChosenFile (file);
                       });
}

void PresetManagerController::importChosenFile (const juce::File& file)
{
    // The file is read only when it is a regular file no larger than a preset can be.
    if (const auto bytes = readPresetFileData (file))
        if (const auto payload = decodePreset (*bytes, library->legacyPresetLength))
            applyUnlisted (*payload, PresetLibrary::makeDisplayName (file.getFileName(), true));

    view.closeBrowser();
}

void PresetManagerController::exportPreset()
{
    if (fileChooser != nullptr)
        return;

    auto data = provider->getPresetData();

    if (data == nullptr)
        return;

    encodePreset (*data, library->formatWord);
    pendingExport = std::move (data);
    launchExportDialogue (juce::File());
}

void PresetManagerController::launchExportDialogue (const juce::File& startingFile)
{
    fileChooser = std::make_unique<juce::FileChooser> ("Export Preset", startingFile,
                                                       "*." + juce::String (library->extension),
                                                       platformDialogueAvailable());

    launchFileChooser (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                           | juce::FileBrowserComponent::warnAboutOverwriting,
                       [this] (const juce::FileChooser& chooser)
                       {
                           const auto file = chooser.getResult();
                           fileChooser.reset();

                           if (file == juce::File())
                               pendingExport.reset();
                           else
                               exportToChosenFile (file);
                       });
}

void PresetManagerController::exportToChosenFile (juce::File file)
{
    const juce::String extension (library->extension);

    // A name typed without the extension gets it, so the import dialogue's filter finds the file
    // later, unless the typed name itself is an existing file: the dialogue asked before
    // overwriting that one.
    if (! file.hasFileExtension (extension) && ! file.exists())
    {
        const juce::File completed (file.getFullPathName() + "." + extension);

        if (completed.exists())
        {
            // Nobody confirmed replacing that file: ask again under the complete name.
            launchExportDialogue (completed);
            return;
        }

        file = completed;
    }

    // The old file stays until the new one is completely written.
    SafeFileWriter::replaceFile (file, *pendingExport);
    pendingExport.reset();
}

//==============================================================================
void PresetManagerController::applyUnlisted (const juce::MemoryBlock& payload, const juce::String& name)
{
    provider->setPresetData (payload.getData(), (int) payload.getSize());
    library->setCurrentUnlisted (name);
    view.showCurrentAsUnlisted();
}

void PresetManagerController::handleMessage (const char* message)
{
    const auto text = juce::String::fromUTF8 (message);

    if (text == "p")
    {
        // Read everything again; the view follows in presetCatalogueReplaced.
        library->refresh (PresetLibrary::Check::readAgain);
        return;
    }

    if (text == "r")
    {
        const auto userRoot = library->categories.size() - 1;
        library->scanCategory (userRoot, false);
        view.showCategory (userRoot);
        return;
    }

    juce::MemoryOutputStream decoded;

    if (! juce::Base64::convertFromBase64 (decoded, text))
        return;

    if (const auto payload = decodePreset (decoded.getData(), decoded.getDataSize(), library->legacyPresetLength))
        applyUnlisted (*payload, importedPresetName);
}

void PresetManagerController::presetCatalogueReplaced (const PresetCatalogue& previous)
{
    // The library kept its current preset where it was. The category shown before is found again
    // by its folder; otherwise the current preset's category shows.
    const auto shown = view.shownCategory;
    const auto wasShowing = juce::isPositiveAndBelow (shown, previous.categories.size());
    auto toShow = library->current.valid ? library->current.categoryIndex : -1;

    if (wasShowing)
    {
        const auto& before = previous.categories.getReference (shown);

        for (const auto& category : library->categories)
            if (category.folder == before.folder && category.isUser == before.isUser)
                toShow = category.index;
    }

    view.refreshAfterRescan (toShow);
}

void PresetManagerController::presetChanged (PresetChangeObserver*, const char* message)
{
    handleMessage (message);
}
