#include "editor/ToviAudioProcessorEditor.h"

#include "BrowserResources.h"
#include "editor/ValueTexts.h"
#include "platform/DesktopScale.h"
#include "platform/OutlineTypeface.h"
#include "platform/QueuedWindowEvents.h"
#include "platform/WallClock.h"

#include <cmath>

namespace
{
    constexpr juce::uint32 editorFillColour = 0xff1a262a;
    constexpr juce::uint32 versionColour = 0xffc8c1b9;
    constexpr juce::uint32 captionColour = 0xd0040404;

    // The caption style of the editor's widgets: below the widget, in the doubled units of the
    // background. Every caption text is empty (the captions are images), so only the placement
    // counts.
    TextStyle captionStyle (const juce::Font& overpass)
    {
        TextStyle style;
        style.position = 2;
        style.textColour = style.selectedTextColour = style.downTextColour = captionColour;
        style.backgroundColour = style.selectedBackgroundColour = style.downBackgroundColour = 0;
        style.cornerRadius = 3.0f;
        style.offset = { 0.0f, 21.0f };
        style.font = overpass.withHeight (30.0f);
        style.height = 30.0f;
        return style;
    }

    // The preset bar's look: the name in Overpass, the arrows from the archive.
    RevealButtonStyle presetBarStyle (HBAssetManager& assets)
    {
        RevealButtonStyle style;
        style.font = assets.loadFont ("overpass-regular.otf");
        style.fontHeight = 16.0f;
        style.backgroundImage = {};
        style.validColour = juce::Colour (0xffc8c1b9);
        style.invalidColour = juce::Colour (0xffbf361c);
        style.previousImages = { assets.loadImage ("btn_presets_left.png"),
                                 assets.loadImage ("btn_presets_left_active.png"),
                                 assets.loadImage ("btn_presets_left_hover.png") };
        style.nextImages = { assets.loadImage ("btn_presets_right.png"),
                             assets.loadImage ("btn_presets_right_active.png"),
                             assets.loadImage ("btn_presets_right_hover.png") };
        style.arrowSize = { 28.0f, 28.0f };
        style.showArrows = true;
        return style;
    }

    // Draws `image` at half its pixel size with its top-left corner at (x, y). Nothing for a null
    // image.
    void drawHalfSize (juce::Graphics& g, const juce::Image& image, float x, float y)
    {
        if (image.isValid())
            g.drawImageTransformed (image, juce::AffineTransform::scale (0.5f).translated (x, y));
    }
}

ToviAudioProcessorEditor::ToviAudioProcessorEditor (EditedProcessor& p)
    : AudioProcessorEditor (p),
      // The two largest pictures decode on a thread of their own while the rest is built (the
      // centre picture is the first one needed).
      assets (HBAssetManager::locateArchive(), { "brovett.png", "background.png" }),
      processor (&p),
      presetController (*this, p.presetLibrary, presetBarStyle (assets))
{
    panKnob.rotationRange = 2.0420351f;
    panKnob.dragSensitivity = 0.8f;
    panKnob.leftMeter.levelDb = floorDb;
    panKnob.rightMeter.levelDb = floorDb;

    setLookAndFeel (&look);
    processor->addChangeListener (this);
    background.delegate = this;

    centreImage = assets.loadImage ("brovett.png");
    addAndMakeVisible (content);

    configureWidgets();
    configureTooltip();

    presetController.showCurrentInView();
    content.addAndMakeVisible (presetController.view.presetBar);

    zoom.setDesktopScale (desktopScaleFor (p));
    zoom.init (this, &processor->globalSettings, &assets);
    zoom.button.setTitle ("Zoom");

    // Fully painted by paint: nothing behind the editor needs painting first.
    setOpaque (true);
    setSize (designWidth, designHeight);

    timerCallback();
    startTimer (pollIntervalMs);
}

ToviAudioProcessorEditor::~ToviAudioProcessorEditor()
{
    // Before any member goes: a host may close the window while the user still holds a knob or
    // the mono button. The gestures end (the host must not keep a parameter touched) and mono
    // listening stops, as a mouse-up would have done.
    stopTimer();
    processor->removeChangeListener (this);
    letGoOfTheMouse();

    for (auto* knob : std::initializer_list<HBImageKnob*> { &panKnob, &sizeKnob, &rolloffKnob, &crossoverKnob })
        knob->endOpenGesture();

    if (monoButton.isDown)
        monoButton.release();

    setLookAndFeel (nullptr);
}

void ToviAudioProcessorEditor::letGoOfTheMouse()
{
    // JUCE learns that a button went up only from the window that got it pressed. Without this,
    // once the window is gone it would take every later move for a drag, and swallow the user's
    // next press in the next window. The release is sent through the window's own dispatch, away
    // from every control (so the control held sees a release outside: a knob ends its gesture,
    // the mono button lets go, a switch does not toggle). When the window has already gone, the
    // next mouse event anywhere brings the release.
    for (auto& source : juce::Desktop::getInstance().getMouseSources())
    {
        auto* held = source.getComponentUnderMouse();

        if (! source.isDragging() || held == nullptr || ! (held == this || isParentOf (held)))
            continue;

        juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers.withoutMouseButtons();

        if (auto* peer = held->getPeer())
        {
            peer->handleMouseEvent (source.getType(), peer->globalToLocal (juce::MouseInputSource::offscreenMousePos),
                                    juce::ModifierKeys::currentModifiers, juce::MouseInputSource::defaultPressure,
                                    juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
        }
    }
}

void ToviAudioProcessorEditor::configureWidgets()
{
    const auto overpass = assets.loadFont ("overpass-regular.otf");
    const auto roboto = assets.loadFont ("Roboto-Regular.ttf");
    const auto style = captionStyle (overpass);
    const auto& parameters = processor->getParameters();

    auto meterStyle = style;
    meterStyle.offset = { 0.0f, 25.0f };
    correlationMeter.labelImage = assets.loadImage ("corr_lbl.png");
    correlationMeter.setBackgroundContent (assets.loadImage ("radar.png"), {}, meterStyle);
    correlationMeter.setTitle ("Correlation");

    panKnob.setParameterIndex (0);
    panKnob.knobImage = assets.loadImage ("sliderthumb.png");
    panKnob.valueFont = roboto.withHeight (14.0f);
    panKnob.setDelegate (this);

    const struct { LabelImageKnob* knob; int index; const char* caption; } knobs[] {
        { &sizeKnob, 2, "size_lbl.png" },
        { &rolloffKnob, 1, "rolloff_lbl.png" },
        { &crossoverKnob, 3, "crossover_lbl.png" },
    };

    const auto knobImage = assets.loadImage ("knob.png");
    const auto knobMarks = assets.loadImage ("knob_marks.png");

    for (const auto& k : knobs)
    {
        k.knob->setParameterIndex (k.index);
        k.knob->knobImage = knobImage;
        k.knob->labelImage = assets.loadImage (k.caption);
        k.knob->setBackgroundContent (knobMarks, {}, style);
        k.knob->setDelegate (this);
    }

    // Screen readers name each knob after its parameter.
    for (auto* knob : std::initializer_list<HBParameterComponent*> { &panKnob, &sizeKnob, &rolloffKnob, &crossoverKnob })
        if (auto* parameter = parameters[knob->getParameterIndex()])
            knob->setTitle (parameter->getName (64));

    auto switchStyle = style;
    switchStyle.position = 3;
    switchStyle.offset = { 0.0f, 2.0f };
    switchStyle.font = overpass.withHeight (20.0f);
    switchStyle.height = 20.0f;
    panLockButton.setOnImage (assets.loadImage ("toggle_btn_on.png"));
    panLockButton.setOffImage (assets.loadImage ("toggle_btn_off.png"));
    panLockButton.labelImage = assets.loadImage ("panlock_lbl.png");
    panLockButton.setOn (processor->panLock.load());
    panLockButton.setBackgroundContent ({}, {}, switchStyle);
    panLockButton.setDelegate (this);
    panLockButton.setTitle ("Pan Lock");

    monoButton.setUpImage (assets.loadImage ("btn_stereo_up.png"));
    monoButton.setDownImage (assets.loadImage ("btn_stereo_down.png"));
    monoButton.isDown = false;
    monoButton.setDelegate (this);
    monoButton.setTitle ("Mono");

    for (auto* widget : std::initializer_list<juce::Component*> { &correlationMeter, &panKnob, &sizeKnob, &rolloffKnob,
                                                                  &crossoverKnob, &panLockButton, &monoButton })
        content.addAndMakeVisible (widget);
}

void ToviAudioProcessorEditor::configureTooltip()
{
    tooltip.font = assets.loadFont ("overpass-regular.otf").withHeight (14.0f);
    tooltip.textColour = 0xff030303;
    tooltip.fillColour = 0xfae0e0d0;
    tooltip.borderWidth = 1.5f;
    tooltip.cornerRadius = 1.0f;
}

//==============================================================================
juce::Rectangle<int> ToviAudioProcessorEditor::panKnobBounds (int pictureWidth, int pictureHeight) noexcept
{
    const auto b = (float) pictureWidth * 0.5f;
    const auto a = (float) pictureHeight * 0.5f - 24.0f;
    const auto side = (int) (b + 24.0f);

    return { (int) (((float) designWidth - b) * 0.5f - 12.0f),
             (int) (((float) designHeight - a) * 0.5f - 12.0f),
             side, side };
}

void ToviAudioProcessorEditor::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto ox = (w - designWidth) / 2;
    const auto oy = (h - designHeight) / 2;

    content.setBounds (ox, oy, designWidth, designHeight);
    panKnob.setBounds (panKnobBounds (centreImage.getWidth(), centreImage.getHeight()));
    correlationMeter.setBounds (506, 210, 66, 66);
    sizeKnob.setBounds (32, 96, 64, 64);
    rolloffKnob.setBounds (509, 96, 64, 64);
    crossoverKnob.setBounds (32, 214, 64, 64);
    presetController.view.presetBar.setBounds (432, 0, 158, 28);
    panLockButton.setBounds (560, 39, 30, 30);
    monoButton.setBounds (266, 263, 68, 53);
    presetController.view.setBounds (ox + 278, oy + 5, 322, 325);
    zoom.button.setBounds (14, 66, 18, 18);
    zoom.list.setBounds (14, 86, 80, zoom.getListHeight());

    background.render (*this, (float) w, (float) h);
}

void ToviAudioProcessorEditor::paint (juce::Graphics& g)
{
    backgroundPainter.drawOver (g, juce::Colour (editorFillColour), background.getImage(),
                                (float) getWidth(), (float) getHeight());
}

void ToviAudioProcessorEditor::paintBackground (juce::Graphics& g, float width, float height)
{
    // The design area's corner where the layout puts it, on whole pixels: with an odd margin a
    // half-pixel corner would draw the artwork blurred and half a pixel off the widgets on it.
    const auto x0 = (float) (((int) width - designWidth) / 2);
    const auto y0 = (float) (((int) height - designHeight) / 2);

    g.fillAll (juce::Colour (editorFillColour));

    if (const auto picture = assets.loadImage ("background.png"); picture.isValid())
        g.drawImageTransformed (picture, juce::AffineTransform::scale ((float) designWidth / (float) picture.getWidth(),
                                                                       (float) designHeight / (float) picture.getHeight())
                                             .translated (x0, y0));

    if (const auto presetBackground = assets.loadImage ("preset_background.png"); presetBackground.isValid())
        drawHalfSize (g, presetBackground, x0 + (float) designWidth - (float) presetBackground.getWidth() * 0.5f, y0);

    const auto logo = assets.loadImage ("tovi_logo.png");
    drawHalfSize (g, logo, x0 + 15.0f, y0 + 15.0f);

    if (const auto maker = assets.loadImage ("hollbr_logo.png"); maker.isValid())
        g.drawImageTransformed (maker, juce::AffineTransform::scale (40.0f / (float) maker.getWidth(),
                                                                     8.0f / (float) maker.getHeight())
                                           .translated (x0 + 16.0f, y0 + 50.0f));

    g.setColour (juce::Colour (versionColour));
    g.setFont (look.defaultFont (12.0f));
    g.drawText (versionText,
                juce::Rectangle<int> ((int) (x0 + 56.0f), (int) (y0 + 47.0f),
                                      (int) ((float) logo.getWidth() * 0.5f - 40.0f), 14),
                juce::Justification::centredRight, true);

    if (centreImage.isValid())
        drawHalfSize (g, centreImage,
                      ((float) designWidth - (float) centreImage.getWidth() * 0.5f) * 0.5f + x0,
                      y0 + ((float) designHeight - ((float) centreImage.getHeight() * 0.5f - 24.0f)) * 0.5f);
}

void ToviAudioProcessorEditor::setScaleFactor (float newScale)
{
    zoom.setHostScale (newScale);
}

float ToviAudioProcessorEditor::desktopScaleFor (const juce::AudioProcessor& p)
{
    // JUCE's VST3 wrapper scales the editor only by what the host sends
    // (IPlugViewContentScaleSupport), and on Linux many hosts send nothing: the editor then takes
    // the scale of the host's own windows. JUCE draws the standalone app's window at the
    // display's scale itself, and the LV2 UI hands the editor its whole scale (Lv2Ui).
    return p.wrapperType == juce::AudioProcessor::wrapperType_VST3 ? DesktopScale::ofHostProcess() : 1.0f;
}

//==============================================================================
void ToviAudioProcessorEditor::refreshParameterComponents (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* control = dynamic_cast<HBParameterComponent*> (child))
        {
            if (control->getParameterIndex() != -1)
                control->refreshFromParameter (false);
        }
        else
        {
            refreshParameterComponents (*child);
        }
    }
}

float ToviAudioProcessorEditor::meterCorrelation (float correlation) noexcept
{
    return correlation >= 0.0f ? std::sqrt (correlation) : -std::sqrt (-correlation);
}

float ToviAudioProcessorEditor::peakToDb (float peak) noexcept
{
    return peak <= 0.00001f ? floorDb : 20.0f * std::log10 (peak);
}

void ToviAudioProcessorEditor::timerCallback()
{
    // A click or a window change that reached the process while the last frame was painted is
    // handled now, not when the pointer next moves.
    wakeForQueuedWindowEvents();

    refreshParameterComponents (*this);

    // The peaks are taken: each reading covers everything processed since the last one.
    const auto correlation = processor->correlation.load (std::memory_order_relaxed);
    const auto peakLeft = processor->peakLeft.exchange (0.0f, std::memory_order_relaxed);
    const auto peakRight = processor->peakRight.exchange (0.0f, std::memory_order_relaxed);

    // Without a block for a while the audio has stopped, and the meter goes back to its middle
    // although the processor still holds the last correlation.
    const auto now = wallClockMilliseconds();
    const auto lastBlock = processor->lastProcessTimeMs.load (std::memory_order_relaxed);
    const auto stopped = lastBlock < now && now - lastBlock > audioStoppedAfterMs;
    correlationMeter.setCorrelation (stopped ? 0.0f : meterCorrelation (correlation));

    // A peak hold that falls 1 dB per poll.
    panKnob.updateLevels (std::max (peakToDb (peakLeft), panKnob.leftMeter.levelDb - fallPerPollDb),
                          std::max (peakToDb (peakRight), panKnob.rightMeter.levelDb - fallPerPollDb));
}

void ToviAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster*)
{
    presetController.showCurrentInView();
    panLockButton.setOn (processor->panLock.load());
    panLockButton.repaint();
    refreshParameterComponents (*this);
}

//==============================================================================
std::unique_ptr<juce::MemoryBlock> ToviAudioProcessorEditor::getPresetData()
{
    auto data = std::make_unique<juce::MemoryBlock>();
    processor->writePresetRecord (*data);
    return data;
}

void ToviAudioProcessorEditor::setPresetData (const void* data, int size)
{
    processor->readPresetRecord (data, size);
}

juce::Component* ToviAudioProcessorEditor::getEditorComponent()  { return this; }
juce::Component* ToviAudioProcessorEditor::getBrowserParent()    { return this; }
void ToviAudioProcessorEditor::presetLoaded (int, int)           {}
bool ToviAudioProcessorEditor::queryFlag()                       { return true; }

//==============================================================================
void ToviAudioProcessorEditor::switchToggled (HBSwitchButton*, bool isOn)
{
    processor->panLock = isOn;
}

void ToviAudioProcessorEditor::switchMouseEntered (HBSwitchButton*) {}
void ToviAudioProcessorEditor::switchMouseExited (HBSwitchButton*)  {}

void ToviAudioProcessorEditor::pushButtonPressed (HBPushButton*)
{
    processor->monoListen = true;
}

void ToviAudioProcessorEditor::pushButtonReleased (HBPushButton*)
{
    processor->monoListen = false;
}

//==============================================================================
juce::AudioProcessorParameter* ToviAudioProcessorEditor::parameterAt (int index) const
{
    return processor->getParameters()[index];
}

void ToviAudioProcessorEditor::parameterValueChanged (HBParameterComponent*, int index, float value)
{
    if (auto* parameter = parameterAt (index))
        parameter->setValueNotifyingHost (value);

    tooltip.setText (getParameterText (index));
    tooltip.repaint();
}

void ToviAudioProcessorEditor::parameterGestureStarted (HBParameterComponent* c, int index)
{
    if (auto* parameter = parameterAt (index))
        parameter->beginChangeGesture();

    // The radar shows its own readouts.
    if (index == 0)
        return;

    tooltip.showFor (c, index == 1 ? 98 : 50, 18, 0, juce::Justification::centred, 10.0f, {});
    tooltip.setText (getParameterText (index));
    tooltip.repaint();
}

void ToviAudioProcessorEditor::parameterGestureEnded (HBParameterComponent*, int index)
{
    if (auto* parameter = parameterAt (index))
        parameter->endChangeGesture();

    tooltip.hide();
}

float ToviAudioProcessorEditor::getParameterValue (int index)
{
    auto* parameter = parameterAt (index);
    return parameter != nullptr ? parameter->getValue() : 0.0f;
}

float ToviAudioProcessorEditor::getParameterDefault (int index)
{
    auto* parameter = parameterAt (index);
    return parameter != nullptr ? parameter->getDefaultValue() : 0.0f;
}

juce::String ToviAudioProcessorEditor::getParameterText (int index)
{
    return ValueTexts::getParameterText (index, getParameterValue (index));
}

juce::String ToviAudioProcessorEditor::getParameterId (int index)
{
    return "PAR" + juce::String (index);
}

void ToviAudioProcessorEditor::parameterMouseEntered (HBParameterComponent*, int) {}
void ToviAudioProcessorEditor::parameterMouseExited (HBParameterComponent*, int)  {}

void ToviAudioProcessorEditor::parameterContextMenuRequested (HBParameterComponent* c, int index)
{
    auto* parameter = parameterAt (index);
    auto* context = getHostContext();

    if (parameter == nullptr || context == nullptr)
        return;

    const auto hostMenu = context->getContextMenuForParameter (parameter);

    if (hostMenu == nullptr)
        return;

    // The host's items in a menu of this editor's own, at the pointer: the same in every host
    // (the menu's items call back into the host, which owns what they do).
    auto menu = hostMenu->getEquivalentPopupMenu();
    menu.setLookAndFeel (&look);

    if (menu.getNumItems() > 0)
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (c).withMousePosition());
}

//==============================================================================
ToviAudioProcessorEditor::LAF::LAF()
    : sansSerif (OutlineTypeface::fromPermanentMemory (BrowserResources::Overpass_400Regular_ttf,
                                                       (size_t) BrowserResources::Overpass_400Regular_ttfSize))
{
}

juce::Typeface::Ptr ToviAudioProcessorEditor::LAF::getTypefaceForFont (const juce::Font& font)
{
    if (sansSerif != nullptr && font.getTypefaceName() == juce::Font::getDefaultSansSerifFontName())
        return sansSerif;

    return LookAndFeel_V4::getTypefaceForFont (font);
}

juce::Font ToviAudioProcessorEditor::LAF::defaultFont (float height)
{
    const juce::Font plain (height);
    return juce::Font (getTypefaceForFont (plain)).withHeight (height);
}

juce::Font ToviAudioProcessorEditor::LAF::getPopupMenuFont()
{
    return defaultFont (LookAndFeel_V4::getPopupMenuFont().getHeight());
}
