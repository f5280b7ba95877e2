/*
 * Builds the widgets shown on the gallery sheet, each configured with images and fonts from the
 * asset manager and put into one visual state without user input. Private make helpers size and
 * configure one widget type. Each public add function opens a row and adds one cell per state,
 * with a margin that leaves room for the widget's captions. The tooltip row also creates tooltips
 * that place themselves in their cell, advances their fade by hand and hands them to the cell to
 * keep.
 */
#include "tools/widget-gallery/GalleryWidgets.h"

#include "editor/HBAssetManager.h"
#include "editor/HBWindowZoom.h"
#include "editor/ValueTexts.h"
#include "widgets/HBButton.h"
#include "widgets/HBList.h"
#include "widgets/HBPlateView.h"
#include "widgets/HBTooltip.h"
#include "widgets/LabelImageKnob.h"
#include "widgets/MonoButton.h"
#include "widgets/PanButton.h"
#include "widgets/PhaseCorrelation.h"
#include "widgets/VirlaKnob.h"

namespace GalleryWidgets
{
    namespace
    {
        // The editor's caption style: below the widget, 0xd0040404, the Overpass font at 30 units
        // of the doubled background (15 logical pixels), offset (0, 21).
        TextStyle editorLabelStyle (HBAssetManager& assets)
        {
            // A fresh style is built on each call, so callers such as makePanLock and makeMeter
            // can change their copy freely.
            TextStyle style;
            style.position = 2;
            style.textColour = style.selectedTextColour = style.downTextColour = 0xd0040404;
            style.offset = { 0.0f, 21.0f };
            style.font = assets.loadFont ("overpass-regular.otf").withHeight (30.0f);
            style.height = 30.0f;
            return style;
        }

        std::unique_ptr<LabelImageKnob> makeKnob (HBAssetManager& assets, int parameterIndex, const char* captionImage, float value)
        {
            auto knob = std::make_unique<LabelImageKnob>();
            // With the default margin of 40, the knob's cell is 144 x 144.
            knob->setSize (64, 64);
            knob->knobImage = assets.loadImage ("knob.png");
            knob->labelImage = assets.loadImage (captionImage);
            knob->setBackgroundContent (assets.loadImage ("knob_marks.png"), {}, editorLabelStyle (assets));
            // Callers pair index 1, 2 and 3 with the rolloff, size and crossover caption images;
            // addTooltips uses the same pairing for its tooltip text.
            knob->setParameterIndex (parameterIndex);
            knob->setValue (value);
            return knob;
        }

        std::unique_ptr<PanButton> makePanLock (HBAssetManager& assets, bool on, bool down)
        {
            auto button = std::make_unique<PanButton>();
            button->setSize (30, 30);
            button->setOnImage (assets.loadImage ("toggle_btn_on.png"));
            button->setOffImage (assets.loadImage ("toggle_btn_off.png"));
            button->labelImage = assets.loadImage ("panlock_lbl.png");
            // The pan lock keeps the editor colours but moves the caption to position 3 with
            // offset (0, 2) and a 20-unit font.
            auto style = editorLabelStyle (assets);
            style.position = 3;
            style.offset = { 0.0f, 2.0f };
            style.font = style.font.withHeight (20.0f);
            // style.height is kept equal to the font height, as editorLabelStyle does for 30.
            style.height = 20.0f;
            // No background image is given here; only the caption style is set.
            button->setBackgroundContent ({}, {}, style);
            button->setOn (on);
            // Setting isDown directly shows the pressed look without any mouse event.
            button->isDown = down;
            return button;
        }

        std::unique_ptr<MonoButton> makeMono (HBAssetManager& assets, bool down)
        {
            auto button = std::make_unique<MonoButton>();
            button->setSize (68, 53);
            button->setUpImage (assets.loadImage ("btn_stereo_up.png"));
            button->setDownImage (assets.loadImage ("btn_stereo_down.png"));
            button->isDown = down;
            return button;
        }

        std::unique_ptr<HBButton> makeZoomButton (HBAssetManager& assets, bool down, bool enabled)
        {
            auto button = std::make_unique<HBButton>();
            button->setSize (18, 18);
            button->setNormalImage (assets.loadImage ("windowzoom.png"));
            button->setDownImage (assets.loadImage ("windowzoom_mdown.png"));
            button->setUseDownImage (true);
            button->setDrawSize ({ 18.0f, 18.0f });
            button->isDown = down;
            // The disabled cell is made by clearing enabled, with isDown left false.
            button->enabled = enabled;
            return button;
        }

        // The radar as the editor shows it: 300 x 300 over the centre picture, the thumb at
        // `pan`, both sides at `levelDb` with their rings already at rest.
        std::unique_ptr<VirlaKnob> makeRadar (HBAssetManager& assets, float pan, float levelDb)
        {
            auto radar = std::make_unique<VirlaKnob>();
            radar->setSize (300, 300);
            radar->rotationRange = 2.0420351f;
            radar->dragSensitivity = 0.8f;
            radar->knobImage = assets.loadImage ("sliderthumb.png");
            radar->valueFont = assets.loadFont ("Roboto-Regular.ttf").withHeight (14.0f);
            radar->setBackgroundImage (assets.loadImage ("brovett.png"));
            radar->setParameterIndex (0);
            radar->setValue (pan);
            radar->leftMeter.levelDb = radar->rightMeter.levelDb = levelDb;

            // Each ring's smoothed value is reset straight to the proportion for levelDb, so the
            // snapshot does not catch a ring still moving toward it.
            for (auto* side : { &radar->leftMeter, &radar->rightMeter })
                for (auto& ring : side->rings)
                    ring.smoothed.reset (ring.proportionFor (side->levelDb));

            return radar;
        }

        std::unique_ptr<PhaseCorrelation> makeMeter (HBAssetManager& assets, float correlation)
        {
            auto meter = std::make_unique<PhaseCorrelation>();
            meter->setSize (66, 66);
            auto style = editorLabelStyle (assets);
            style.offset = { 0.0f, 25.0f };
            meter->setBackgroundContent (assets.loadImage ("radar.png"), {}, style);
            meter->labelImage = assets.loadImage ("corr_lbl.png");

            // The same correlation is set three times in a row; the snapshot shows the meter's
            // state after these repeated calls, not after a single one.
            for (int call = 0; call < 3; ++call)
                meter->setCorrelation (correlation);

            return meter;
        }
    }

    void addButtons (GallerySheet& sheet, HBAssetManager& assets)
    {
        sheet.addRow ("HBButton (zoom)");
        // Small buttons get a 20 margin: an 18 x 18 button makes a 58 x 58 cell.
        sheet.add ("up", makeZoomButton (assets, false, true), juce::BorderSize<int> (20));
        sheet.add ("down", makeZoomButton (assets, true, true), juce::BorderSize<int> (20));
        sheet.add ("disabled", makeZoomButton (assets, false, false), juce::BorderSize<int> (20));

        sheet.addRow ("MonoButton");
        sheet.add ("up", makeMono (assets, false), juce::BorderSize<int> (16));
        sheet.add ("down", makeMono (assets, true), juce::BorderSize<int> (16));

        sheet.addRow ("PanButton");
        // The caption sits left of the switch.
        const juce::BorderSize<int> captionOnTheLeft (16, 70, 16, 16);
        sheet.add ("off", makePanLock (assets, false, false), captionOnTheLeft);
        sheet.add ("on", makePanLock (assets, true, false), captionOnTheLeft);
        sheet.add ("pressed", makePanLock (assets, true, true), captionOnTheLeft);

        sheet.addRow ("HBPlateView");
        auto plate = std::make_unique<HBPlateView>();
        plate->setSize (60, 40);
        sheet.add ("0x7f000000", std::move (plate), juce::BorderSize<int> (16));
    }

    void addKnobs (GallerySheet& sheet, HBAssetManager& assets)
    {
        sheet.addRow ("LabelImageKnob");
        // juce::String (value, 1) gives one decimal, so the captions read Size 0.0, Size 0.5 and
        // Size 1.0.
        for (const auto value : { 0.0f, 0.5f, 1.0f })
            sheet.add ("Size " + juce::String (value, 1), makeKnob (assets, 2, "size_lbl.png", value));

        sheet.add ("Rolloff 0.5", makeKnob (assets, 1, "rolloff_lbl.png", 0.5f));
        sheet.add ("Crossover 0.5", makeKnob (assets, 3, "crossover_lbl.png", 0.5f));
    }

    void addTooltips (GallerySheet& sheet, HBAssetManager& assets)
    {
        sheet.addRow ("HBTooltip");

        // Each entry gives the parameter index, the tooltip width and the knob value; the rolloff
        // tooltip is widened to 98.
        const struct { int index; int width; float value; } shown[] { { 1, 98, 0.5f }, { 2, 50, 0.5f }, { 3, 50, 1.0f } };

        for (const auto& s : shown)
        {
            // Above a knob, as the editor shows it while the knob is dragged.
            const char* captions[] { "", "rolloff_lbl.png", "size_lbl.png", "crossover_lbl.png" };
            auto& cell = sheet.add ("faded in", makeKnob (assets, s.index, captions[s.index], s.value),
                                    juce::BorderSize<int> (40, 30, 40, 30));

            // The tooltip places itself in the cell (a tooltip parent), which keeps it.
            auto tooltip = std::make_unique<HBTooltip>();
            tooltip->font = assets.loadFont ("overpass-regular.otf").withHeight (14.0f);
            tooltip->borderWidth = 1.5f;
            tooltip->cornerRadius = 1.0f;
            tooltip->textColour = 0xff030303;
            tooltip->fillColour = 0xfae0e0d0;
            tooltip->showFor (&cell.getWidget(), s.width, 18, 0, juce::Justification::centred, 10.0f, {});
            // The text comes from the same index and value as the knob it sits over.
            tooltip->setText (ValueTexts::getParameterText (s.index, s.value));

            // Calling timerCallback ten times advances the fade without a message loop, giving the
            // faded-in state that the caption names.
            for (int tick = 0; tick < 10; ++tick)
                tooltip->timerCallback();

            // The timer is stopped before the cell takes the tooltip, so nothing advances it
            // further.
            tooltip->stopTimer();
            // The cell owns the tooltip from here on, and the sheet's row owns the cell.
            cell.keep (std::move (tooltip));
        }
    }

    void addRadar (GallerySheet& sheet, HBAssetManager& assets)
    {
        sheet.addRow ("VirlaKnob");

        const struct { float pan; float levelDb; } shown[] { { 0.0f, -100.0f }, { 0.25f, -57.14f }, { 0.5f, -20.0f }, { 1.0f, 0.0f } };

        for (const auto& s : shown)
            sheet.add ("Pan " + juce::String (s.pan, 2) + ", " + juce::String (s.levelDb, 2) + " dB",
                       makeRadar (assets, s.pan, s.levelDb), juce::BorderSize<int> (10));
    }

    void addCorrelationMeters (GallerySheet& sheet, HBAssetManager& assets)
    {
        sheet.addRow ("PhaseCorrelation");

        for (const auto value : { -1.0f, -0.5f, 0.0f, 0.5f, 1.0f })
            sheet.add (juce::String (value, 1), makeMeter (assets, value), juce::BorderSize<int> (10, 20, 30, 20));
    }

    void addLists (GallerySheet& sheet, HBAssetManager& assets)
    {
        sheet.addRow ("HBList (zoom)");

        auto list = std::make_unique<HBList>();
        HBWindowZoom::setUpList (*list, &assets);
        // The height is every item's height added together, so the list shows all numSizes items
        // without scrolling.
        list->setSize (80, (int) (HBWindowZoom::numSizes * list->itemHeight));
        list->select (3);
        sheet.add ("150% selected", std::move (list), juce::BorderSize<int> (16));

        // A row pressed, and a scrollable list with its scroll bar.
        auto pressed = std::make_unique<HBList>();
        HBWindowZoom::setUpList (*pressed, &assets);
        pressed->setSize (80, (int) (HBWindowZoom::numSizes * pressed->itemHeight));
        pressed->select (1);
        // Item 4 is pressed while item 1 is selected, so the pressed and selected looks appear in
        // one list.
        pressed->items[4]->isDown = true;
        sheet.add ("175% pressed", std::move (pressed), juce::BorderSize<int> (16));

        auto scrolling = std::make_unique<HBList>();
        HBWindowZoom::setUpList (*scrolling, &assets);
        // This list sets scrollable, and its height is fixed at 100 rather than being derived from
        // numSizes.
        scrolling->scrollable = true;
        scrolling->setSize (89, 100);
        scrolling->select (0);
        sheet.add ("scrollable", std::move (scrolling), juce::BorderSize<int> (16));
    }
}
