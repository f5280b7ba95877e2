#pragma once

#include "lv2/Lv2Presets.h"

#include <juce_core/juce_core.h>

#include <vector>

// The Turtle description of the LV2 bundle, written from the port table (Lv2Ports.h), the
// parameter table and the plug-in's identity, so the bundle always describes the binary it ships
// with.
namespace Lv2Turtle
{
    // manifest.ttl: the plug-in and its UI, their binary, the presets, and where their
    // descriptions are.
    juce::String manifest (const std::vector<Lv2Presets::Preset>& presets);

    // Tovi.ttl: the plug-in (ports, features, state, version) and its UI.
    juce::String plugin();

    // presets.ttl: each preset's label, its four control values and its state.
    juce::String presets (const std::vector<Lv2Presets::Preset>& presets);

    constexpr const char* manifestFileName = "manifest.ttl";
    constexpr const char* pluginFileName = "Tovi.ttl";
    constexpr const char* presetsFileName = "presets.ttl";
}
