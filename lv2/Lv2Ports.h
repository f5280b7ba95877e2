#pragma once

#include "engine/Parameters.h"

#include <array>
#include <cstdint>

// What LV2 hosts see of Tovi: its URIs and its ports. Hosts keep sessions by plug-in URI and port
// symbol, so none of these ever changes.
//
// Ports 0 to 3 carry the stereo audio; ports 4 to 7 are the four parameters as control inputs,
// in parameter index order. A port symbol must be a C identifier (it may not start with a digit),
// so the control ports cannot use the parameter IDs ("0Pan", "3Crossover Freq") and carry fixed
// symbols instead.
namespace Lv2Ports
{
    constexpr const char* pluginUri = "https://hollbrink.audio/plugins/tovi";
    constexpr const char* uiUri = "https://hollbrink.audio/plugins/tovi#ui";

    // The state property: the plug-in's state record (the same bytes a VST3 host stores), as an
    // atom:Chunk.
    constexpr const char* stateKeyUri = "https://hollbrink.audio/plugins/tovi#state";

    // The state of a published factory preset (presets.ttl in the bundle): the preset's file, as
    // an atom:Chunk, and the category and name under which the preset library lists it, as
    // atom:String. A host applies it when the user picks the preset from the host's preset menu.
    constexpr const char* presetKeyUri = "https://hollbrink.audio/plugins/tovi#preset";
    constexpr const char* presetCategoryKeyUri = "https://hollbrink.audio/plugins/tovi#presetCategory";
    constexpr const char* presetNameKeyUri = "https://hollbrink.audio/plugins/tovi#presetName";

    // The published presets' URIs start with this, followed by "<category>/<name>" in lower case.
    constexpr const char* presetUriPrefix = "https://hollbrink.audio/plugins/tovi/presets/";

    constexpr const char* binaryName = "Tovi.so";

    constexpr uint32_t inputLeft = 0;
    constexpr uint32_t inputRight = 1;
    constexpr uint32_t outputLeft = 2;
    constexpr uint32_t outputRight = 3;
    constexpr uint32_t firstControl = 4;
    constexpr uint32_t count = firstControl + ParameterIndex::count;

    struct AudioPort
    {
        uint32_t index;
        bool isInput;
        const char* symbol;
        const char* name;
    };

    constexpr std::array<AudioPort, 4> audioPorts { {
        { inputLeft,   true,  "in_left",   "Left In" },
        { inputRight,  true,  "in_right",  "Right In" },
        { outputLeft,  false, "out_left",  "Left Out" },
        { outputRight, false, "out_right", "Right Out" },
    } };

    // Symbol of each parameter's control port, in parameter index order; the port's name, range
    // and default are the parameter's own (parameterTable).
    constexpr std::array<const char*, ParameterIndex::count> controlSymbols { "pan", "rolloff", "size", "crossover_freq" };

    constexpr uint32_t controlPort (int parameterIndex) noexcept { return firstControl + (uint32_t) parameterIndex; }

    constexpr bool isControlPort (uint32_t port) noexcept { return port >= firstControl && port < count; }

    constexpr int parameterOfPort (uint32_t port) noexcept { return (int) (port - firstControl); }
}
