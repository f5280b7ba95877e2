/*
 * Runs the editor's zoom control: a button toggles a list of percentages, and the chosen one is
 * stored as text under "Zoom" in the shared settings file and turned into a scale on the parent
 * editor. init must come first. It reloads the settings file, loads the button art, fills the
 * list, applies any stored factor that differs from the current one and starts a timer. On each
 * tick the timer compares the file's time stamp with the last one seen, so a zoom chosen by
 * another instance is followed here. A choice made in this instance records the new stamp after
 * saving, so the timer does not mistake that write for a foreign one.
 */
#include "editor/HBWindowZoom.h"

#include "editor/HBAssetManager.h"
#include "platform/DesktopScale.h"
#include "platform/HBGlobalSettings.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

namespace
{
    // The stored value is a percentage as text, e.g. "150" for a factor of 1.5.
    constexpr const char* zoomKey = "Zoom";

    // One style for every zoom entry: white text on a dark row that lightens when selected or
    // pressed, in the archive's Roboto at 15.5, or the default font when there is no asset
    // manager.
    HBListItemStyle zoomItemStyle (HBAssetManager* assets)
    {
        TextStyle text;
        text.position = 2;
        text.textColour = 0xffffffff;
        text.selectedTextColour = 0xffffffff;
        text.downTextColour = 0xffffffff;
        text.backgroundColour = 0xff171a1c;
        text.selectedBackgroundColour = 0xff3b4146;
        text.downBackgroundColour = 0xff3b4146;
        text.cornerRadius = 0.0f;
        text.offset = {};
        text.font = (assets != nullptr ? assets->loadFont ("Roboto-Regular.ttf") : juce::Font()).withHeight (15.5f);
        text.height = 15.5f;
        return HBListItemStyle (text);
    }
}

HBWindowZoom::~HBWindowZoom()
{
    stopTimer();
}

juce::PropertiesFile* HBWindowZoom::settingsFile() const noexcept
{
    return settings != nullptr ? settings->settingsFile.get() : nullptr;
}

std::filesystem::file_time_type HBWindowZoom::settingsFileTime() const
{
    // The file system's own time stamp (JUCE's has whole seconds only, which would miss a second
    // choice within the same second). A missing file reads as the earliest time.
    std::error_code error;

    if (auto* file = settingsFile())
        if (const auto time = std::filesystem::last_write_time (file->getFile().getFullPathName().toStdString(), error); ! error)
            return time;

    return {};
}

// The file is reloaded before its time stamp and the factor are read, so both describe the same
// contents.
void HBWindowZoom::init (juce::Component* parentEditor, HBGlobalSettings* globalSettings, HBAssetManager* assetManager)
{
    parent = parentEditor;
    settings = globalSettings;
    assets = assetManager;

    // Another instance may have chosen a zoom since this one read the file.
    if (auto* file = settingsFile())
        file->reload();

    lastSeenSettingsTime = settingsFileTime();

    if (assets != nullptr)
    {
        button.setNormalImage (assets->loadImage ("windowzoom.png"));
        button.setDownImage (assets->loadImage ("windowzoom_mdown.png"));
    }

    button.setDrawSize ({ 18.0f, 18.0f });
    button.setUseDownImage (true);
    button.setOnClick ([this] (juce::Component*) { toggleList(); });

    list.attachTo (parent);
    list.delegate = this;
    setUpList (list, assets);
    list.select (indexForFactor (getZoomFactor()));

    if (parent != nullptr)
        parent->addAndMakeVisible (button);

    // The scale is applied only on a change, e.g. a file holding "150" while factor is still 1.0.
    if (const auto f = getZoomFactor(); f != factor)
    {
        factor = f;
        applyScale();
    }

    startTimer (watchIntervalMs);
}

float HBWindowZoom::getZoomFactor()
{
    auto* file = settingsFile();
    // Without a settings file the default "100" is parsed, which gives 1.0.
    const auto stored = file != nullptr ? file->getValue (zoomKey, "100") : juce::String ("100");
    // Text that is not a number parses as 0, which falls outside the range below.
    const auto v = (float) stored.getDoubleValue();

    // Written so that NaN ("nan" in the file) fails the test too.
    if (! (v >= 20.0f && v <= 300.0f))
        return factor;

    // e.g. "125" gives 1.25, while "400" or "10" keeps the current factor.
    return v * 0.01f;
}

int HBWindowZoom::indexForFactor (float zoomFactor) noexcept
{
    // Rounded, so a float product such as 1.25f * 100 still matches 125 exactly; a factor that
    // matches no listed percentage selects item 1.
    const auto p = std::lround (zoomFactor * 100.0f);

    for (int i = 0; i < numSizes; ++i)
        if (percentages[i] == p)
            return i;

    return 1;
}

void HBWindowZoom::setUpList (HBList& list, HBAssetManager* assets)
{
    list.usesPlate = true;
    list.plate.colour = 0;
    list.background.fillColour = 0;
    list.bodyColour = 0xff202020;
    list.frameInset = 0.0f;
    list.itemHeight = 26.0f;

    const auto style = zoomItemStyle (assets);

    for (auto* label : labels)
        list.addItem (label, style);
}

int HBWindowZoom::getListHeight() const noexcept
{
    return (int) ((float) numSizes * list.itemHeight + 2.0f * list.frameInset);
}

void HBWindowZoom::setHostScale (float newScale)
{
    // A host scale that DesktopScale rejects falls back to 1, so the zoom still applies unscaled
    // by the host.
    hostScale = DesktopScale::isUsable (newScale) ? newScale : 1.0f;
    applyScale();
}

void HBWindowZoom::setDesktopScale (float newScale)
{
    desktopScale = DesktopScale::isUsable (newScale) ? newScale : 1.0f;
    applyScale();
}

void HBWindowZoom::applyScale()
{
    if (parent == nullptr)
        return;

    const auto scale = getScale();

    // An editor's scale goes through AudioProcessorEditor's own (the plug-in wrapper measures the
    // editor with it and sizes the host's window to match); this bypasses the editor's override,
    // which hands the host's scale to setHostScale.
    if (auto* editor = dynamic_cast<juce::AudioProcessorEditor*> (parent))
        editor->juce::AudioProcessorEditor::setScaleFactor (scale);
    else
        parent->setTransform (juce::AffineTransform::scale (scale));

    // A window of this process that grew shows its new area at once.
    if (auto* top = parent->getTopLevelComponent(); top != nullptr && top->isOnDesktop())
        top->repaint();
}

void HBWindowZoom::toggleList()
{
    if (! list.isShowing())
        list.show();
    else
        list.dismiss();
}

void HBWindowZoom::listItemSelected (HBList*, HBListItem* item)
{
    if (item == nullptr || item->index < 0 || item->index >= numSizes)
        return;

    const auto p = percentages[item->index];

    if (auto* file = settingsFile())
    {
        file->setValue (zoomKey, juce::String (p));
        file->save();
    }

    // Taken after save(), so the next timer tick sees its own write as already known and does not
    // reload it.
    lastSeenSettingsTime = settingsFileTime();
    factor = (float) p * 0.01f;
    applyScale();
    list.dismiss();
}

void HBWindowZoom::followSettingsFile()
{
    auto* file = settingsFile();

    if (file == nullptr)
        return;

    const auto time = settingsFileTime();

    // Any difference counts, an older stamp too, because the test is equality rather than order.
    if (time == lastSeenSettingsTime)
        return;

    lastSeenSettingsTime = time;
    file->reload();

    const auto f = getZoomFactor();
    // The list shows the file's choice even when the factor is unchanged.
    list.select (indexForFactor (f));

    if (f != factor)
    {
        factor = f;
        applyScale();
    }
}

void HBWindowZoom::timerCallback()
{
    followSettingsFile();
}
