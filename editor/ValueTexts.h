#pragma once

#include <juce_core/juce_core.h>

// The texts the tooltip shows while a knob is dragged: each parameter's normalised value (0..1)
// in the units the user thinks in. They are independent of the texts the host shows for
// automation.
//
//   0 Pan             "center" at 0.5, else the level kept on each side: "L: 100% R: 50%"
//   1 Rolloff         "OFF" below 0.0001, else the amount and the shelf corner: "50% (2.95 kHz)"
//   2 Size            centimetres of the far-side delay as a distance: "34.4 cm"
//   3 Crossover Freq  the crossover frequency: "300 Hz"
//   any other         the value as a percentage
//
// All arithmetic is in single precision, as the signal chain's mappings are.
namespace ValueTexts
{
    juce::String getParameterText (int index, float normalisedValue);

    // Below 100 Hz to the nearest half hertz ("98.5 Hz"), below 1 kHz to the nearest hertz
    // (halves to even), from 1 kHz on in kilohertz with two decimals ("1.05 kHz").
    juce::String formatFrequency (float hertz);

    // A fraction as a percentage: "100%" for exactly 1, two decimals below 1 % ("0.50%"), one
    // below 10 % ("5.0%"), else whole percent, cut off ("55%").
    juce::String formatPercent (float fraction);
}
