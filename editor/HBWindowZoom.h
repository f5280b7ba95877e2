#pragma once

#include "widgets/HBButton.h"
#include "widgets/HBList.h"

#include <filesystem>

class HBAssetManager;
class HBGlobalSettings;

// The editor's window zoom: a small button at the editor's left edge opens a list of six sizes,
// "75%" to "200%"; the choice scales the whole editor and is kept under "Zoom" in the per-user
// settings file, so every editor opened later, also after the host was restarted, starts at that
// size.
//
// The zoom is the editor's own scale: the editor keeps its 600 x 335 layout and is drawn through a
// transform of (base scale x zoom factor), so the host sees, and sizes its window to, the zoomed
// size. The base scale is this desktop's 100 %: the host's content scale (what a host asks for on
// a high-density display) where the host gives one, else the desktop scale the editor was given.
// The base scale and the zoom multiply and are applied once, in one place; a zoom of 150 % is
// half as large again as the desktop's 100 %, whatever that is in pixels. JUCE's global desktop
// scale factor is not used: on Linux a plug-in window opened while it is not 1 comes up at the
// wrong size in the host.
//
// What the editor does for it (besides owning it as its first member):
//   - gives it the desktop's scale (setDesktopScale) where nothing else scales the editor's
//     window, before init;
//   - calls init (this, settings, assets) near the end of its constructor;
//   - lays out `button` at (14, 66, 18, 18) and `list` at (14, 86, 80, getListHeight());
//   - hands the host's content scale over instead of applying it itself:
//         void setScaleFactor (float newScale) override  { zoom.setHostScale (newScale); }
//
// Other open editors follow a choice within half a second: each zoom watches the settings file
// and takes a zoom another editor (or another instance or process) saved.
class HBWindowZoom : public HBList::Delegate,
                     private juce::Timer
{
public:
    HBWindowZoom() = default;
    ~HBWindowZoom() override;

    // Sets up the button and the list on `parentEditor`, selects the stored zoom in the list and
    // applies it. The settings file is read afresh first, so a zoom another instance chose counts.
    void init (juce::Component* parentEditor, HBGlobalSettings* globalSettings, HBAssetManager* assetManager);

    // The zoom stored under "Zoom" as a factor: the stored percentage times 0.01 when it lies in
    // 20..300, else the factor last applied (1.0 until then). Text that is not a number reads 0.
    float getZoomFactor();

    // The list's index for a factor: the entry of the same percentage, else "100%".
    static int indexForFactor (float zoomFactor) noexcept;

    // The content scale the host asked for. 1 stands for none: it is what JUCE's plug-in wrapper
    // hands over for a host that sends no scale, and there the desktop scale counts instead.
    void setHostScale (float newScale);
    float getHostScale() const noexcept  { return hostScale; }

    // The scale of this desktop's 100 % for an editor whose host gives no content scale: what the
    // host's own windows are drawn at (DesktopScale), or 1 where the window system scales the
    // editor's window itself (the standalone app's, which JUCE draws at the display's scale).
    void setDesktopScale (float newScale);
    float getDesktopScale() const noexcept  { return desktopScale; }

    // This desktop's 100 %: the host's content scale where it gives one, else the desktop scale.
    float getBaseScale() const noexcept  { return hostScale != 1.0f ? hostScale : desktopScale; }

    // The scale the editor is drawn at: base scale x zoom factor.
    float getScale() const noexcept  { return getBaseScale() * factor; }

    // The zoom list's height: all items, no scrolling.
    int getListHeight() const noexcept;

    // Gives a list the zoom list's look (a dark body, 26-pixel rows in white Roboto, the selected
    // and pressed rows lighter) and its six items.
    static void setUpList (HBList& list, HBAssetManager* assets);

    // Stores the chosen percentage, applies it and closes the list.
    void listItemSelected (HBList* list, HBListItem* item) override;
    void listDismissed (HBList*) override {}

    // Opens the list when it is not showing, else closes it (the button's click).
    void toggleList();

    // Takes a zoom that was saved into the settings file since the last look (the watch's tick).
    void followSettingsFile();

    static constexpr int numSizes = 6;
    static constexpr int percentages[numSizes] { 75, 100, 125, 150, 175, 200 };
    static constexpr int watchIntervalMs = 500;

    static constexpr const char* labels[numSizes] { "75%", "100%", "125%", "150%", "175%", "200%" };

    float factor = 1.0f;
    juce::Component* parent = nullptr;
    HBGlobalSettings* settings = nullptr;
    HBAssetManager* assets = nullptr;
    HBButton button;
    HBList list;

private:
    void applyScale();
    juce::PropertiesFile* settingsFile() const noexcept;
    std::filesystem::file_time_type settingsFileTime() const;
    void timerCallback() override;

    float hostScale = 1.0f;
    float desktopScale = 1.0f;
    std::filesystem::file_time_type lastSeenSettingsTime;
};
