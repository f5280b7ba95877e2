#pragma once

#include <juce_core/juce_core.h>

#include <string>

// The order in which the preset library lists folders and files.
namespace PathOrder
{
    // The simple upper-case mapping of Unicode (one code point to one code point): "é" gives
    // "É", "ω" gives "Ω"; characters without one ("ß", digits, upper-case letters) are returned
    // unchanged. Built in, so the result never depends on the C library's locale.
    juce::juce_wchar toUpperCase (juce::juce_wchar c) noexcept;

    // What orders paths: their code points after upper-casing each one, compared with `<`, so a
    // path that is a prefix of another comes first. Digits compare as characters, so "10_x" comes
    // before "2_x"; paths equal apart from letter case have no defined order. Worked out once per
    // path, not at every comparison.
    std::u32string sortKey (const juce::String& path);
}
