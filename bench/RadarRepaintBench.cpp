// One poll's repaint of the radar (the pan control) as a window repaints it: JUCE's software
// renderer on the window's pixels, clipped to the radar's 300 x 300 area, painting the owner's
// cached background under it and then the radar itself (thumb, readouts, twelve rings), at 100 %
// and 200 % zoom. The levels change on every poll the way a peak meter fed by music does, so the
// rings keep gliding. The background is drawn either from the copy pre-scaled to the window's
// pixels (what the editor does) or resampled from the doubled image on every repaint (the plain
// way), for comparison. The artwork comes from the built asset archive.

#include "BuildPaths.h"
#include "bench/EditorBackdrop.h"
#include "bench/MusicLevels.h"
#include "editor/HBAssetManager.h"
#include "widgets/HBBackground.h"
#include "widgets/HBBackgroundPainter.h"
#include "widgets/VirlaKnob.h"

#include <benchmark/benchmark.h>


namespace
{
    HBAssetManager& radarAssets()
    {
        static HBAssetManager manager (BuildPaths::assetArchive);
        return manager;
    }

    // The editor's design area with its background picture, the radar's centre picture and the
    // radar where the editor puts it.
    struct RadarWindow : juce::Component, HBBackground::Delegate
    {
        explicit RadarWindow (bool prescaledBackground) : prescaled (prescaledBackground)
        {
            background.delegate = this;
            backdrop.backgroundPicture = radarAssets().loadImage ("background.png");
            backdrop.centrePicture = radarAssets().loadImage ("brovett.png");

            radar.setBounds (150, 29, 300, 300);
            radar.rotationRange = 2.0420351f;
            radar.dragSensitivity = 0.8f;
            radar.knobImage = radarAssets().loadImage ("sliderthumb.png");
            radar.valueFont = radarAssets().loadFont ("Roboto-Regular.ttf").withHeight (14.0f);
            radar.setParameterIndex (0);
            radar.setValue (0.4f);
            addAndMakeVisible (radar);

            setSize (600, 335);
        }

        void paintBackground (juce::Graphics& g, float, float) override
        {
            backdrop.paint (g);
        }

        void resized() override  { background.render (*this, (float) getWidth(), (float) getHeight()); }

        void paint (juce::Graphics& g) override
        {
            g.fillAll (juce::Colour (0xff1a262a));

            if (prescaled)
                painter.draw (g, background.getImage(), (float) getWidth(), (float) getHeight());
            else
                HBBackgroundPainter::drawScaled (g, background.getImage(), (float) getWidth(), (float) getHeight());
        }

        bool prescaled;
        HBBackground background;
        HBBackgroundPainter painter;
        EditorBackdrop backdrop;
        VirlaKnob radar;
    };

    void radarRepaint (benchmark::State& state)
    {
        const auto zoom = (float) state.range (0);
        RadarWindow window (state.range (1) != 0);
        MusicLevels left { 1.0f, 7 }, right { 1.0f, 7 };

        juce::Image pixels (juce::Image::RGB, juce::roundToInt (600.0f * zoom), juce::roundToInt (335.0f * zoom), true);
        const auto dirty = window.radar.getBounds();

        for (auto _ : state)
        {
            window.radar.updateLevels (left.nextDb(), right.nextDb());

            // What the window's peer does for the radar's repaint.
            juce::Graphics g (pixels);
            g.addTransform (juce::AffineTransform::scale (zoom));
            g.reduceClipRegion (dirty);
            window.paintEntireComponent (g, true);
        }
    }

    // The background part alone: the same repaint with the radar hidden.
    void radarBackgroundOnly (benchmark::State& state)
    {
        const auto zoom = (float) state.range (0);
        RadarWindow window (state.range (1) != 0);
        window.radar.setVisible (false);
        juce::Image pixels (juce::Image::RGB, juce::roundToInt (600.0f * zoom), juce::roundToInt (335.0f * zoom), true);
        const auto dirty = window.radar.getBounds();

        for (auto _ : state)
        {
            juce::Graphics g (pixels);
            g.addTransform (juce::AffineTransform::scale (zoom));
            g.reduceClipRegion (dirty);
            window.paintEntireComponent (g, true);
        }
        state.counters["rescales"] = window.painter.getRescaleCount();
    }

    // The radar's own paint alone, without the background under it.
    void radarPaintOnly (benchmark::State& state)
    {
        const auto zoom = (float) state.range (0);
        RadarWindow window (true);
        MusicLevels left { 1.0f, 7 }, right { 1.0f, 7 };
        juce::Image pixels (juce::Image::ARGB, juce::roundToInt (300.0f * zoom), juce::roundToInt (300.0f * zoom), true);

        for (auto _ : state)
        {
            window.radar.updateLevels (left.nextDb(), right.nextDb());
            juce::Graphics g (pixels);
            g.addTransform (juce::AffineTransform::scale (zoom));
            window.radar.paint (g);
        }
    }
}

BENCHMARK (radarRepaint)->ArgNames ({ "zoom", "prescaled" })->ArgsProduct ({ { 1, 2 }, { 1, 0 } })->Unit (benchmark::kMicrosecond);
BENCHMARK (radarBackgroundOnly)->ArgNames ({ "zoom", "prescaled" })->ArgsProduct ({ { 1, 2 }, { 1, 0 } })->Unit (benchmark::kMicrosecond);
BENCHMARK (radarPaintOnly)->ArgName ("zoom")->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
