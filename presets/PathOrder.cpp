/*
 * Upper-cases code points through a sorted table of runs found by binary search, and builds sort
 * keys for paths from that mapping. sortKey passes every code point through toUpperCase, so a key
 * has one element per code point of the path.
 */
#include "presets/PathOrder.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace
{
    // Every `stride`-th code point from `first` to `last` maps to itself plus `offset`.
    struct UpperCaseRun
    {
        uint32_t first, last;
        int32_t stride, offset;
    };

    constexpr UpperCaseRun upperCaseRuns[] {
       #include "presets/UpperCaseTable.inc"
    };
}

namespace PathOrder
{
    juce::juce_wchar toUpperCase (juce::juce_wchar c) noexcept
    {
        const auto code = static_cast<uint32_t> (c);

        // The last run starting at or before `code`.
        const auto next = std::upper_bound (std::begin (upperCaseRuns), std::end (upperCaseRuns), code,
                                            [] (uint32_t value, const UpperCaseRun& run) { return value < run.first; });

        // A code point below the first run's start falls before every run and has no mapping.
        if (next == std::begin (upperCaseRuns))
            return c;

        const auto& run = *std::prev (next);

        // A run maps only codes within its range that are a whole number of strides from its
        // start: for a run with first 100, last 110 and stride 2, code 104 maps, but 105 and 112
        // come back unchanged.
        if (code > run.last || (code - run.first) % static_cast<uint32_t> (run.stride) != 0)
            return c;

        return static_cast<juce::juce_wchar> (static_cast<int32_t> (code) + run.offset);
    }

    std::u32string sortKey (const juce::String& path)
    {
        std::u32string key;
        key.reserve ((size_t) path.length());

        for (auto p = path.getCharPointer(); ! p.isEmpty();)
            key.push_back ((char32_t) toUpperCase (p.getAndAdvance()));

        return key;
    }
}
