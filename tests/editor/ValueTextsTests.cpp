// The value texts the tooltip shows, as a table of exact outputs: every edge case the design
// lists, plus the rounding rules at their boundaries.

#include "editor/ValueTexts.h"

#include <gtest/gtest.h>

namespace
{
    // Selects which of the three ValueTexts functions a row exercises; both run and name switch on
    // it, so a new enumerator needs a case in each.
    enum class Operation { parameterText, frequency, percent };

    // One expected output: the function to call, its inputs, and the exact text it must return.
    // The whole string is compared, so any change in digits, spacing or units fails.
    struct Row
    {
        Operation operation;
        int index;      // parameter index, for parameterText
        // The input handed to the named function: hertz for frequency rows, a fraction for percent
        // rows (0.09 gives "9.0%"), and a value from 0 to 1 for parameter rows.
        float value;
        const char* text;
    };

    // Frequency and percent rows ignore the index and leave it at 0. Indices 4 and -1 check that
    // any index outside 0 to 3 falls back to a percentage.
    const Row rows[] {
        // Pan
        { Operation::parameterText, 0, 0.5f,  "center" },
        { Operation::parameterText, 0, 0.25f, "L: 100% R: 50%" },
        { Operation::parameterText, 0, 0.75f, "L: 50% R: 100%" },
        { Operation::parameterText, 0, 0.0f,  "L: 100% R: 0%" },
        { Operation::parameterText, 0, 1.0f,  "L: 0% R: 100%" },
        { Operation::parameterText, 0, 0.4999f, "L: 100% R: 100%" },
        { Operation::parameterText, 0, 0.6f,  "L: 80% R: 100%" },
        // Rolloff
        { Operation::parameterText, 1, 0.0f,  "OFF" },
        { Operation::parameterText, 1, 0.00009f, "OFF" },
        { Operation::parameterText, 1, 0.5f,  "50% (2.95 kHz)" },
        { Operation::parameterText, 1, 1.0f,  "100% (430 Hz)" },
        { Operation::parameterText, 1, 0.0001f, "0.01% (10.50 kHz)" },
        // Size
        { Operation::parameterText, 2, 0.0f,  "0.0 cm" },
        { Operation::parameterText, 2, 0.5f,  "34.4 cm" },
        { Operation::parameterText, 2, 1.0f,  "68.8 cm" },
        // Crossover Freq
        { Operation::parameterText, 3, 0.0f,  "50 Hz" },
        { Operation::parameterText, 3, 0.22f, "98.5 Hz" },
        { Operation::parameterText, 3, 0.5f,  "300 Hz" },
        { Operation::parameterText, 3, 1.0f,  "1.05 kHz" },
        // Any other index: a percentage
        { Operation::parameterText, 4, 0.555f, "55%" },
        { Operation::parameterText, -1, 0.05f, "5.0%" },
        // formatFrequency
        { Operation::frequency, 0, 100.0f,  "100 Hz" },
        { Operation::frequency, 0, 1000.0f, "1.00 kHz" },
        { Operation::frequency, 0, 50.0f,   "50 Hz" },
        { Operation::frequency, 0, 98.24f,  "98 Hz" },      // nearest half hertz
        { Operation::frequency, 0, 98.25f,  "98.5 Hz" },    // halves away from zero
        { Operation::frequency, 0, 99.8f,   "100 Hz" },     // rounds up to 100 in the half-hertz rule
        { Operation::frequency, 0, 100.5f,  "100 Hz" },     // halves to even
        { Operation::frequency, 0, 101.5f,  "102 Hz" },
        { Operation::frequency, 0, 999.4f,  "999 Hz" },
        { Operation::frequency, 0, 10500.0f, "10.50 kHz" },
        // formatPercent
        { Operation::percent, 0, 0.0f,   "0.00%" },
        { Operation::percent, 0, 0.09f,  "9.0%" },
        { Operation::percent, 0, 0.1f,   "10%" },
        { Operation::percent, 0, 1.0f,   "100%" },
        { Operation::percent, 0, 0.005f, "0.50%" },
        { Operation::percent, 0, 0.01f,  "1.0%" },
        { Operation::percent, 0, 0.999f, "99%" },           // cut off, not rounded
    };

    // Dispatches a row to the function its operation names and returns that function's text
    // unchanged.
    juce::String run (const Row& row)
    {
        switch (row.operation)
        {
            case Operation::parameterText: return ValueTexts::getParameterText (row.index, row.value);
            case Operation::frequency:     return ValueTexts::formatFrequency (row.value);
            case Operation::percent:       return ValueTexts::formatPercent (row.value);
        }
        // Reached only for a value outside the enumerators; the empty string then fails against
        // every row's non-empty expected text.
        return {};
    }

    // Label used only in failure messages, so a mismatch shows which function produced it.
    const char* name (Operation operation)
    {
        switch (operation)
        {
            case Operation::parameterText: return "getParameterText";
            case Operation::frequency:     return "formatFrequency";
            case Operation::percent:       return "formatPercent";
        }
        return "";
    }
}

// Uses EXPECT_EQ rather than an assertion, so one failing row does not hide the rest. The message
// rebuilds the call, e.g. "getParameterText (1, 0.5)" or "formatPercent (0.999)".
TEST (ValueTexts, ExactTextForEveryRow)
{
    for (const auto& row : rows)
        EXPECT_EQ (juce::String (row.text), run (row))
            << name (row.operation) << " (" << (row.operation == Operation::parameterText ? juce::String (row.index) + ", " : juce::String())
            << row.value << ")";
}
