#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// What the command line asked tovi-render to do.
struct RenderOptions
{
    juce::File input;                       // none: render the built-in demo
    juce::File output;                      // none: derived from the input's name
    juce::File plugin;                      // none: the installed bundle
    juce::File preset;                      // none: no preset applied
    std::optional<float> pan, rolloff, size, crossover;   // plain values 0..1
    int blockSize = 512;
    bool listPresets = false;
    bool allowTruncated = false;           // render what a truncated input holds instead of refusing it
    bool showHelp = false;

    // Parses the arguments (without the program name). On a mistake returns nothing and sets
    // `error` to a message for the user.
    static std::optional<RenderOptions> parse (const juce::StringArray& arguments, juce::String& error);

    static juce::String usage();
};
