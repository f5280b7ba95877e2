#pragma once

#include "common/RampedValue.h"
#include "widgets/HBImageKnob.h"

#include <array>

// One ring of a level fan: how bright it is for a level, gliding over three paints.
struct MeterRing
{
    juce::uint32 colourOff = 0x45000000;  // at proportion 0
    juce::uint32 colourOn = 0xffd69c55;   // at proportion 1
    RampedValue smoothed;                 // the shown proportion
    float lowDb = -75.0f;                 // the level at which the ring starts to light
    float rangeDb = 17.856075f;           // the level span from off to fully on

    // clamp ((levelDb - lowDb) / rangeDb, 0, 1). A ring with no span is simply off below
    // lowDb and on from it.
    float proportionFor (float levelDb) const noexcept;

    static constexpr int stepsToTarget = 3;
};

// One half of the radar's level display: six concentric arcs, innermost first, on one side of
// the circle. Angles are radians clockwise from 12 o'clock.
struct MeterSide
{
    float startAngle = 0.0f;
    float endAngle = 0.0f;
    float alpha = 1.0f;
    float levelDb = -100.0f;   // written by the owner
    std::array<MeterRing, 6> rings;
};

// The pan control drawn as the radar display: a thumb image riding on a circle around the
// component's centre, a percentage readout for each side ("how far left", "how far right") and
// two fans of level rings that light from the inside out with the left and right levels.
//
// The user either grabs the thumb and drags it around the circle (the thumb never jumps across
// the gap at the bottom: dragging past an end keeps it at that end), or drags anywhere else
// vertically as on any other knob. `knobImage` is the thumb, drawn at half its pixel size.
//
// The owner writes the levels (updateLevels) on every poll; the knob repaints only when something
// visible changes: a level that moves a ring, or a ring still gliding to its brightness.
class VirlaKnob : public HBImageKnob
{
public:
    VirlaKnob();

    // Both sides get the editor's six rings (the one that lights first innermost, the red one
    // for levels near full scale outermost) and the floor level, -100 dB.
    void configureRings();

    // The ring inset from the component's edge of ring i: (5 - i) * 14 + 42 pixels.
    static float ringInset (int ring) noexcept;

    // Stores both levels and repaints when that changes what is shown: a ring's target
    // brightness, or a ring that has not finished gliding. With the levels at their floor, the
    // rings settled and the value still, nothing is repainted.
    void updateLevels (float leftDb, float rightDb);

    // True when the next paint would draw the rings differently from the last one.
    bool ringsNeedRepaint() const noexcept;

    // rotationRange * 2 * value - rotationRange - pi/2, in the screen's usual orientation
    // (0 = 3 o'clock, growing clockwise): value 0.5 puts the thumb at 12 o'clock.
    float valueToAngle (float newValue) override;

    // Where the thumb is drawn: its top-left corner and its side (half the image's pixel width),
    // so that its centre rides on a circle of radius width / 2 - side / 2. Without a thumb image
    // a placeholder of the editor's thumb size (40 pixels, drawn at 20) takes its place.
    juce::Rectangle<float> getThumbBounds();

    // The thumb's look without an image: a dark disc with a light dot.
    void paintThumbPlaceholder (juce::Graphics& g, juce::Rectangle<float> thumb);

    static constexpr float placeholderThumbPixels = 40.0f;

    // The texts of the two readouts for a value: how far left and how far right, in percent.
    static juce::String leftReadout (float value);
    static juce::String rightReadout (float value);

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    MeterSide leftMeter;
    MeterSide rightMeter;
    float grabAngle = 0.0f;
    int32_t grabbingThumb = 0;
    juce::Font valueFont { 14.0f };

    // Where the arcs end away from 12 o'clock: 140.4 degrees to each side.
    static constexpr float outerAngle = 2.450442f;

private:
    void dragThumb (juce::Point<float> position);
    void updateMeterGeometry();
    void updateRingOutlines();
    void paintRings (juce::Graphics& g, MeterSide& side, const std::array<juce::Path, 6>& outlines);

    // The stroked arcs of both sides, made again only when the value or the size changes (the
    // levels change only their colours).
    std::array<juce::Path, 6> leftOutlines, rightOutlines;
    juce::Rectangle<int> outlinesSize;
    float outlinesValue = -1.0f;
    float outlinesRange = 0.0f;
};
