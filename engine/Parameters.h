#pragma once

#include <array>

// The four automatable controls, addressed everywhere by their index.
namespace ParameterIndex
{
    constexpr int pan = 0;
    constexpr int rolloff = 1;
    constexpr int size = 2;
    constexpr int crossover = 3;
    constexpr int count = 4;
}

struct ParameterDefinition
{
    int index;
    float minimum;
    float maximum;
    float defaultValue;
    const char* name;
};

// One row per parameter, in index order. A parameter's ID is its index followed by its name
// ("0Pan", "3Crossover Freq"): hosts store automation against these IDs, so they never change.
constexpr std::array<ParameterDefinition, ParameterIndex::count> parameterTable { {
    { 0, 0.0f, 1.0f, 0.5f, "Pan" },
    { 1, 0.0f, 1.0f, 0.5f, "Rolloff" },
    { 2, 0.0f, 1.0f, 0.5f, "Size" },
    { 3, 0.0f, 1.0f, 0.5f, "Crossover Freq" },
} };

// Plain values (0..1) of the four parameters, in index order.
struct ControlValues
{
    float pan = 0.5f;
    float rolloff = 0.5f;
    float size = 0.5f;
    float crossover = 0.5f;
};

// Physical quantities behind the plain values.
namespace ControlMapping
{
    // Largest far-side delay: 0 to 2 ms, growing with the square of Size.
    constexpr float largestDelayMs (float size) noexcept { return 2.0f * (size * size); }

    // Crossover between the untouched low band and the panned high band: 50 to 1050 Hz.
    constexpr float crossoverHz (float crossover) noexcept { return 50.0f + 1000.0f * crossover * crossover; }

    // Corner of the far-side high shelf: 10500 Hz at Rolloff 0 down to 430 Hz at Rolloff 1.
    constexpr float shelfCornerHz (float rolloff) noexcept
    {
        return (1.0f - rolloff) * (1.0f - rolloff) * 10070.0f + 430.0f;
    }

    // Depth of the far-side shelf: its gain above the corner is 1 - side * depth.
    constexpr float shelfDepth (float rolloff) noexcept { return 0.975f * rolloff; }
}
