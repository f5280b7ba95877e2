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

    // Closes an open dialogue without calling back; its program is ended and collected.
    fileDialogue.reset();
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
void PresetManagerController::importPreset()
{
    if (fileDialogue != nullptr)
        return;

    FileDialogue::Options options;
    options.title = "Import Preset";
    options.filePattern = "*." + juce::String (library->extension);

    fileDialogue = std::make_unique<FileDialogue> (options, [this] (const juce::File& file)
    {
        fileDialogue.reset();

        // Cancelled: the browser stays open.
        if (file != juce::File())
            importChosenFile (file);
    });
}

void PresetManagerController::importChosenFile (const juce::File& file)
{
    // The file is read only when it is a regular file no larger than a preset can be. A refused
    // one changes nothing, and the browser stays open with a notice that says why.
    auto failure = PresetFileFailure::none;
    const auto payload = readPresetPayload (file, library->legacyPresetLength, &failure);

    if (! payload.has_value())
    {
        view.showNotice (BrowserMessages::importFailedTitle(), BrowserMessages::importFailed (failure));
        return;
    }

    applyUnlisted (*payload, PresetLibrary::makeDisplayName (file.getFileName(), true));
    view.closeBrowser();
}

void PresetManagerController::exportPreset()
{
    if (fileDialogue != nullptr)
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
    FileDialogue::Options options;
    options.title = "Export Preset";
    options.startingFile = startingFile;
    options.filePattern = "*." + juce::String (library->extension);
    options.forSaving = true;

    fileDialogue = std::make_unique<FileDialogue> (options, [this] (const juce::File& file)
    {
        fileDialogue.reset();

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

    // The old file stays until the new one is completely written; when that fails, the notice
    // says why.
    const auto size = pendingExport->getSize();

    if (! SafeFileWriter::replaceFile (file, *pendingExport))
        view.showNotice (BrowserMessages::exportFailedTitle(),
                         BrowserMessages::exportFailed (SafeFileWriter::whyNotWritten (file, size)));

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
