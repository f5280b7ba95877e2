// Painting the widgets as the editor will: one knob's paint, one button's paint, one render of
// an editor-sized (600 x 335) background tree, and the owner's drawing of that cached background
// (the plain resampled draw against the pre-scaled copy), each at 100 % and 200 % display scale.
// The artwork comes from the built asset archive when it is there (placeholders otherwise).
// "allocs" counts heap allocations per iteration, nearly all of them inside JUCE's software
// renderer (edge tables for transformed drawing).

#include "BuildPaths.h"
#include "bench/AllocationCounter.h"
#include "bench/EditorBackdrop.h"
#include "editor/HBAssetManager.h"
#include "widgets/HBBackground.h"
#include "widgets/HBBackgroundPainter.h"
#include "widgets/LabelImageKnob.h"
#include "widgets/MonoButton.h"
#include "widgets/PanButton.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
    HBAssetManager& assets()
    {
        static HBAssetManager manager (BuildPaths::assetArchive);
        return manager;
    }

    TextStyle labelStyle()
    {
        TextStyle style;
        style.textColour = 0xd0040404;
        style.offset = { 0.0f, 21.0f };
        style.font = assets().loadFont ("overpass-regular.otf").withHeight (30.0f);
        style.height = 30.0f;
        return style;
    }

    // A stand-in for the editor's component tree: the design area with its three labelled knobs,
    // the meter's disc, the pan-lock switch with its caption and the mono button, over the
    // background picture and the radar's centre picture.
    struct EditorTree : juce::Component, HBBackground::Delegate
    {
        EditorTree()
        {
            background.delegate = this;
            backdrop.backgroundPicture = assets().loadImage ("background.png");
            backdrop.centrePicture = assets().loadImage ("brovett.png");

            const struct { const char* caption; int x, y; } knobs[] {
                { "size_lbl.png", 32, 96 }, { "rolloff_lbl.png", 509, 96 }, { "crossover_lbl.png", 32, 214 } };

            for (const auto& k : knobs)
            {
                auto knob = std::make_unique<LabelImageKnob>();
                knob->setBounds (k.x, k.y, 64, 64);
                knob->knobImage = assets().loadImage ("knob.png");
                knob->labelImage = assets().loadImage (k.caption);
                knob->setBackgroundContent (assets().loadImage ("knob_marks.png"), {}, labelStyle());
                addAndMakeVisible (*knob);
                knobControls.push_back (std::move (knob));
            }

            meterDisc.setBounds (506, 210, 66, 66);
            meterDisc.setBackgroundContent (assets().loadImage ("radar.png"), {}, labelStyle());
            addAndMakeVisible (meterDisc);

            panLock.setBounds (560, 39, 30, 30);
            panLock.setOnImage (assets().loadImage ("toggle_btn_on.png"));
            panLock.setOffImage (assets().loadImage ("toggle_btn_off.png"));
            panLock.labelImage = assets().loadImage ("panlock_lbl.png");
            auto style = labelStyle();
            style.position = 3;
            style.offset = { 0.0f, 2.0f };
            panLock.setBackgroundContent ({}, {}, style);
            addAndMakeVisible (panLock);

            mono.setBounds (266, 263, 68, 53);
            mono.setUpImage (assets().loadImage ("btn_stereo_up.png"));
            mono.setDownImage (assets().loadImage ("btn_stereo_down.png"));
            addAndMakeVisible (mono);

            setSize (600, 335);
        }

        void paintBackground (juce::Graphics& g, float, float) override
        {
            backdrop.paint (g);
        }

        void resized() override { background.render (*this, (float) getWidth(), (float) getHeight()); }

        struct Disc : juce::Component, HBBackgroundElement {} meterDisc;
        std::vector<std::unique_ptr<LabelImageKnob>> knobControls;
        PanButton panLock;
        MonoButton mono;
        HBBackground background;
        EditorBackdrop backdrop;
    };

    void countAllocations (benchmark::State& state, long allocations)
    {
        state.counters["allocs"] = benchmark::Counter ((double) allocations / (double) state.iterations());
    }

    // A device image for a component of w x h at the given scale, with a graphics context on it.
    struct Device
    {
        Device (int w, int h, float s)
            : image (juce::Image::ARGB, juce::roundToInt ((float) w * s), juce::roundToInt ((float) h * s), true),
              g (image)
        {
            g.addTransform (juce::AffineTransform::scale (s));
        }

        juce::Image image;
        juce::Graphics g;
    };

    void knobPaint (benchmark::State& state)
    {
        const auto scale = (float) state.range (0);
        LabelImageKnob knob;
        knob.setSize (64, 64);
        knob.knobImage = assets().loadImage ("knob.png");
        Device device (64, 64, scale);

        long allocations = 0;
        int step = 0;
        for (auto _ : state)
        {
            knob.value = (float) (step++ % 100) / 100.0f;
            AllocationCounter::Scope spy;
            knob.paint (device.g);
            allocations += spy.count();
        }
        countAllocations (state, allocations);
    }

    void buttonPaint (benchmark::State& state)
    {
        const auto scale = (float) state.range (0);
        MonoButton button;
        button.setSize (68, 53);
        button.setUpImage (assets().loadImage ("btn_stereo_up.png"));
        button.setDownImage (assets().loadImage ("btn_stereo_down.png"));
        Device device (68, 53, scale);

        long allocations = 0;
        for (auto _ : state)
        {
            button.isDown = ! button.isDown;
            AllocationCounter::Scope spy;
            button.paint (device.g);
            allocations += spy.count();
        }
        countAllocations (state, allocations);
    }

    void backgroundRender (benchmark::State& state)
    {
        EditorTree tree;
        for (auto _ : state)
            tree.background.render (tree, 600.0f, 335.0f);
    }

    // The owner's paint of its background over the whole window (range 1 = 1), or over the
    // radar's 300 x 300 area only, as a poll's repaint of the pan control is (range 1 = 0).
    void backgroundDraw (benchmark::State& state, bool prescaled)
    {
        const auto scale = (float) state.range (0);
        const auto wholeWindow = state.range (1) != 0;
        EditorTree tree;
        HBBackgroundPainter painter;
        Device device (600, 335, scale);

        if (! wholeWindow)
            device.g.reduceClipRegion (150, 18, 300, 300);

        for (auto _ : state)
        {
            if (prescaled)
                painter.draw (device.g, tree.background.getImage(), 600.0f, 335.0f);
            else
                HBBackgroundPainter::drawScaled (device.g, tree.background.getImage(), 600.0f, 335.0f);
        }
    }

    void backgroundDrawPlain (benchmark::State& state)      { backgroundDraw (state, false); }
    void backgroundDrawPrescaled (benchmark::State& state)  { backgroundDraw (state, true); }
}

BENCHMARK (knobPaint)->ArgName ("scale")->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK (buttonPaint)->ArgName ("scale")->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK (backgroundRender)->Unit (benchmark::kMillisecond);
BENCHMARK (backgroundDrawPlain)->ArgNames ({ "scale", "window" })->ArgsProduct ({ { 1, 2 }, { 1, 0 } })->Unit (benchmark::kMicrosecond);
BENCHMARK (backgroundDrawPrescaled)->ArgNames ({ "scale", "window" })->ArgsProduct ({ { 1, 2 }, { 1, 0 } })->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;

    if (! assets().isOpen())
        std::cout << "No asset archive at " << BuildPaths::assetArchive << ": measuring the placeholder looks." << std::endl;

    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
