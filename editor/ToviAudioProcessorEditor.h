#pragma once

#include "editor/EditedProcessor.h"
#include "editor/HBAssetManager.h"
#include "editor/HBWindowZoom.h"
#include "presets/browser/PresetManagerController.h"
#include "widgets/HBBackground.h"
#include "widgets/HBBackgroundPainter.h"
#include "widgets/HBParameterDelegate.h"
#include "widgets/HBPushButton.h"
#include "widgets/HBSwitchButton.h"
#include "widgets/HBTooltip.h"
#include "widgets/HBTooltipParent.h"
#include "widgets/LabelImageKnob.h"
#include "widgets/MonoButton.h"
#include "widgets/PanButton.h"
#include "widgets/PhaseCorrelation.h"
#include "widgets/VirlaKnob.h"

#include <juce_audio_processors/juce_audio_processors.h>


// The plug-in's editor window: a 600 x 335 design area on a painted background, with the radar
// (the pan control with its level rings), the Size, Rolloff and Crossover Freq knobs, the
// correlation meter, the pan-lock switch, the mono button, the preset bar with its browser and the
// window zoom.
//
// The editor is the one object that wires the user interface together: it owns every widget,
// loads their images and fonts from its own asset manager, and answers every delegate the widgets
// and the preset controller call back into, turning gestures into parameter changes and processor
// flags. It never listens to single parameters: a 16 ms poll reads the parameters and the
// processor's analysis values, and the processor's change message (after a state or preset load)
// refreshes the preset bar, the pan-lock switch and the knobs.
//
// The window zoom scales the editor through its own transform; the layout stays in design
// coordinates. A window larger than the design area (a host rounding a scaled size) keeps the
// design area centred, with the zoom button at its fixed place at the window's left edge.
//
// Everything here runs on the message thread. The processor's analysis values and flags are
// lock-free atomics; parameters go through their own atomic storage.
class ToviAudioProcessorEditor : public juce::AudioProcessorEditor,
                                 public PresetManagerController::PresetDataProvider,
                                 public HBParameterDelegate,
                                 public HBBackground::Delegate,
                                 public HBSwitchButton::Delegate,
                                 public HBPushButton::Delegate,
                                 public juce::ChangeListener,
                                 public juce::Timer,
                                 public HBTooltipParent
{
public:
    explicit ToviAudioProcessorEditor (EditedProcessor&);
    ~ToviAudioProcessorEditor() override;

    static constexpr int designWidth = 600;
    static constexpr int designHeight = 335;
    static constexpr int pollIntervalMs = 16;

    // No block for longer than this and the audio counts as stopped: the meter shows 0.
    static constexpr juce::int64 audioStoppedAfterMs = 500;

    // The level the radar shows for silence, and how far its peak hold falls on each poll.
    static constexpr float floorDb = -100.0f;
    static constexpr float fallPerPollDb = 1.0f;

    void paint (juce::Graphics&) override;
    void resized() override;

    // The host's content scale goes to the window zoom, which applies it times the zoom.
    void setScaleFactor (float newScale) override;

    // The scale of this desktop's 100 % for the editor of `p` when its host sends no content
    // scale: for the VST3 the scale the host process draws its windows at (DesktopScale), else 1.
    static float desktopScaleFor (const juce::AudioProcessor& p);

    // PresetManagerController::PresetDataProvider
    std::unique_ptr<juce::MemoryBlock> getPresetData() override;
    void setPresetData (const void* data, int size) override;
    juce::Component* getEditorComponent() override;
    juce::Component* getBrowserParent() override;
    void presetLoaded (int categoryNameHash, int presetNameHash) override;
    bool queryFlag() override;

    // HBSwitchButton::Delegate: the pan-lock switch.
    void switchToggled (HBSwitchButton* button, bool isOn) override;
    void switchMouseEntered (HBSwitchButton* button) override;
    void switchMouseExited (HBSwitchButton* button) override;

    // HBPushButton::Delegate: the mono button holds mono listening while pressed.
    void pushButtonPressed (HBPushButton* button) override;
    void pushButtonReleased (HBPushButton* button) override;

    // HBParameterDelegate: the knobs.
    void parameterValueChanged (HBParameterComponent* c, int index, float value) override;
    void parameterGestureStarted (HBParameterComponent* c, int index) override;
    void parameterGestureEnded (HBParameterComponent* c, int index) override;
    float getParameterValue (int index) override;
    float getParameterDefault (int index) override;
    juce::String getParameterText (int index) override;
    juce::String getParameterId (int index) override;
    void parameterMouseEntered (HBParameterComponent* c, int index) override;
    void parameterMouseExited (HBParameterComponent* c, int index) override;

    // A right-click on a knob or the radar: the host's menu for that parameter (automation,
    // MIDI learn and the like) when the host offers one; nothing otherwise.
    void parameterContextMenuRequested (HBParameterComponent* c, int index) override;

    // The processor's change message (a state or preset load): the preset bar, the pan-lock
    // switch and the knobs show the processor again.
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    // The poll: knobs from the parameters, the meter from the correlation, the radar's rings
    // from the peak levels.
    void timerCallback() override;

    // HBBackground::Delegate: the free-form background, in design coordinates around the
    // centred design area.
    void paintBackground (juce::Graphics& g, float width, float height) override;

    // Lets every parameter control below `parent` take its parameter's current value.
    static void refreshParameterComponents (juce::Component& parent);

    // The correlation as the meter shows it: the signed square root, which spreads values near 0.
    static float meterCorrelation (float correlation) noexcept;

    // A peak magnitude in decibels; the floor for 0.00001 (-100 dB) and below.
    static float peakToDb (float peak) noexcept;

    // The place of the pan control in the design area for a centre picture of the given pixel size
    // (0 x 0 without one): around the picture drawn at half size, 12 pixels below centre.
    static juce::Rectangle<int> panKnobBounds (int pictureWidth, int pictureHeight) noexcept;

    // The version drawn beside the logo.
    static constexpr const char* versionText = "v1.0.2";

    // The editor's look-and-feel: JUCE's own (LookAndFeel_V4) with a default sans-serif typeface
    // of its own, Overpass Regular, the face the preset browser compiles into the plug-in. It is
    // there without the asset archive, looks the same on every machine and is ready at once,
    // where the face JUCE takes for a plain juce::Font depends on the machine's fonts and, on
    // Linux, costs a look through every font file of the machine the first time in a process.
    // The editor's plain texts (the version beside the logo) and the host's parameter menus it
    // shows are drawn in it; the widgets have fonts of their own.
    class LAF : public juce::LookAndFeel_V4
    {
    public:
        LAF();

        // The default sans-serif (the name a plain juce::Font has) is Overpass Regular; every
        // other name as JUCE has it. JUCE finds a plain font's typeface through the process's
        // default look-and-feel only (which every instance of the plug-in shares), never through
        // a component's, so the editor's texts take their font from defaultFont. (An override
        // rather than setDefaultSansSerifTypeface, which would empty JUCE's caches of typefaces
        // and glyphs for the whole process each time an editor opens.)
        juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

        // A plain font of `height` on the default sans-serif.
        juce::Font defaultFont (float height);

        // JUCE's menu font (height 17) on the default sans-serif.
        juce::Font getPopupMenuFont() override;

    private:
        juce::Typeface::Ptr sansSerif;
    };

    // First among the members, so that it outlives every component that draws with it.
    LAF look;

    HBWindowZoom zoom;
    HBAssetManager assets;
    HBBackground background;
    EditedProcessor* processor;
    PresetManagerController presetController;
    PhaseCorrelation correlationMeter;
    VirlaKnob panKnob;
    LabelImageKnob sizeKnob;
    LabelImageKnob rolloffKnob;
    LabelImageKnob crossoverKnob;
    MonoButton monoButton;
    PanButton panLockButton;
    HBTooltip tooltip;
    juce::Image centreImage;
    juce::Component content;

    // Draws the cached background at the window's pixel size (resampled once per size).
    HBBackgroundPainter backgroundPainter;

private:
    juce::AudioProcessorParameter* parameterAt (int index) const;

    // Ends a press the user still holds on one of the editor's controls, as a release away from
    // them would (for an editor that goes away meanwhile).
    void letGoOfTheMouse();
    void configureWidgets();
    void configureTooltip();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToviAudioProcessorEditor)
};
