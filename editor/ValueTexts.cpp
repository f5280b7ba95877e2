/*
 * Turns a parameter's normalised value into tooltip text: getParameterText dispatches on the
 * parameter index to a formatter, and the rolloff and crossover formatters reuse formatFrequency
 * and formatPercent.
 */
#include "editor/ValueTexts.h"

#include "engine/Parameters.h"

#include <cmath>

namespace ValueTexts
{
    namespace
    {
        // Rounded to the nearest integer, halves away from zero.
        int roundHalfAway (float x)
        {
            return (int) std::round (x);
        }

        juce::String panText (float x)
        {
            // Only exactly 0.5 is centre; any other value names the quieter side.
            if (x == 0.5f)
                return "center";

            // Left of centre the right side falls: x = 0.25 gives 2 * 0.25 * 100 = 50, so "L: 100%
            // R: 50%".
            if (x < 0.5f)
                return "L: 100% R: " + juce::String (roundHalfAway (2.0f * x * 100.0f)) + "%";

            // The mirror image: x = 0.75 gives (1 - 0.25 * 2) * 100 = 50, so "L: 50% R: 100%".
            return "L: " + juce::String (roundHalfAway ((1.0f - (x - 0.5f) * 2.0f) * 100.0f)) + "% R: 100%";
        }

        juce::String rolloffText (float x)
        {
            if (x < 0.0001f)
                return "OFF";

            return formatPercent (x) + " (" + formatFrequency (ControlMapping::shelfCornerHz (x)) + ")";
        }

        juce::String sizeText (float x)
        {
            // x = 0.5 gives 1.0 * 34.4 = 34.4 cm, and x = 1 gives 68.8 cm.
            const auto centimetres = (x + x) * 34.4f;
            return juce::String ((double) centimetres, 1) + " cm";
        }

        juce::String crossoverText (float x)
        {
            // Quadratic from 50 Hz at 0 to 1050 Hz at 1: x = 0.5 gives 250 + 50 = 300 Hz.
            return formatFrequency (x * x * 1000.0f + 50.0f);
        }
    }

    juce::String getParameterText (int index, float normalisedValue)
    {
        switch (index)
        {
            case ParameterIndex::pan:       return panText (normalisedValue);
            case ParameterIndex::rolloff:   return rolloffText (normalisedValue);
            case ParameterIndex::size:      return sizeText (normalisedValue);
            case ParameterIndex::crossover: return crossoverText (normalisedValue);
            // Every index without its own formatter, out-of-range ones included, shows a
            // percentage.
            default: return formatPercent (normalisedValue);
        }
    }

    juce::String formatFrequency (float hertz)
    {
        if (hertz < 100.0f)
        {
            const auto nearestHalf = (float) roundHalfAway (2.0f * hertz) * 0.5f;
            return juce::String ((double) nearestHalf, 0) + " Hz";
        }

        if (hertz < 1000.0f)
            return juce::String (juce::roundToInt (hertz)) + " Hz";

        const auto kilohertz = hertz * 0.001f;
        return juce::String ((double) kilohertz, 2) + " kHz";
    }

    juce::String formatPercent (float fraction)
    {
        if (fraction == 1.0f)
            return "100%";

        const auto percent = fraction * 100.0f;

        if (fraction < 0.01f)
            return juce::String ((double) percent, 2) + "%";

        if (fraction < 0.1f)
            return juce::String ((double) percent, 1) + "%";

        return juce::String ((int) percent) + "%";
    }
}
