#pragma once

#include <juce_core/juce_core.h>

// The Turtle description of the LV2 bundle, written from the port table (Lv2Ports.h), the
// parameter table and the plug-in's identity, so the bundle always describes the binary it ships
// with.
namespace Lv2Turtle
{
    // manifest.ttl: the plug-in and its UI, their binary, and where their descriptions are.
    juce::String manifest();

    // Tovi.ttl: the plug-in (ports, features, state, version) and its UI.
    juce::String plugin();

    constexpr const char* manifestFileName = "manifest.ttl";
    constexpr const char* pluginFileName = "Tovi.ttl";
}
