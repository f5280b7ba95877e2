#pragma once

// Who the plug-in is to a host, in one table: what hosts show of it, its parameters and program,
// the state a new instance starts in, and where and how it finds its presets. The hosted tests
// check the built bundle against it (HostedPluginTests.cpp) and take the parameters from it.
namespace PluginIdentity
{
    struct Parameter
    {
        const char* id;           // what hosts store automation against
        const char* name;
        float defaultValue;       // normalised, also the value a new instance starts with
        const char* label;        // the unit shown after the value
        const char* textOfQuarter;// the value text of 0.25
    };

    // What a host lists.
    constexpr const char* name = "Tovi";
    constexpr const char* manufacturer = "Hollbrink";
    constexpr const char* version = "1.0.2";
    constexpr const char* format = "VST3";
    constexpr const char* category = "Fx";        // among its VST3 subcategories
    constexpr bool isInstrument = false;
    constexpr int inputChannels = 2;
    constexpr int outputChannels = 2;
    constexpr bool acceptsMidi = false;
    constexpr bool producesMidi = false;
    constexpr double tailSeconds = 0.0;
    constexpr bool hasEditor = true;

    // In index order, each automatable; the host adds its bypass switch after them.
    constexpr Parameter parameters[] = {
        { "0Pan",            "Pan",            0.5f, "", "0.2500000" },
        { "1Rolloff",        "Rolloff",        0.5f, "", "0.2500000" },
        { "2Size",           "Size",           0.5f, "", "0.2500000" },
        { "3Crossover Freq", "Crossover Freq", 0.5f, "", "0.2500000" },
    };

    // The program list, in the order hosts show it.
    constexpr const char* programs[] = { "Default" };

    // The pan-lock switch of a new instance, as its state says.
    constexpr bool panLockAtStart = true;

    // Presets: files below the maker's and product's folder in the user's data folder
    // ($XDG_DATA_HOME) and the machine's ($XDG_DATA_DIRS), with a name ending in the extension,
    // holding the preset header and the parameter set, or, from older versions, just the
    // parameter set of exactly the headerless length.
    constexpr const char* presetFolder = "Hollbrink/Tovi";
    constexpr const char* factoryPresetFolder = "Factory Presets";   // one folder per category inside
    constexpr const char* userPresetFolder = "User Presets";         // listed as the category of that name
    constexpr const char* presetExtension = "tovipreset";
    constexpr int headerlessPresetLength = 4919;
}
