#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

// A copy of a TrueType or OpenType font whose naming table gives it another family and style, so
// a test can install "fonts" of any family on a machine that has none of that family. The glyphs
// are the original font's. The new naming table replaces the old one (appended at the end, the
// table directory pointing at it), with the Windows English records FreeType and fontconfig read:
// the typographic family and style (16 and 17, which FreeType takes), the older family and style
// (1 and 2, the same unless given), full name (4) and PostScript name (6).
//
// Returns an empty block when `font` is not a font file with a naming table.
inline juce::MemoryBlock renamedFont (const juce::MemoryBlock& font, const juce::String& family, const juce::String& style,
                                      juce::String olderFamily = {}, juce::String olderStyle = {})
{
    if (olderFamily.isEmpty())
        olderFamily = family;

    if (olderStyle.isEmpty())
        olderStyle = style;

    const auto* bytes = static_cast<const uint8_t*> (font.getData());
    const auto size = font.getSize();

    const auto read16 = [&] (size_t at) { return (uint32_t) ((bytes[at] << 8) | bytes[at + 1]); };

    if (size < 12)
        return {};

    const auto numTables = read16 (4);
    size_t nameRecord = 0;

    for (uint32_t i = 0; i < numTables && 12 + 16 * (i + 1) <= size; ++i)
        if (std::memcmp (bytes + 12 + 16 * i, "name", 4) == 0)
            nameRecord = 12 + 16 * i;

    if (nameRecord == 0)
        return {};

    // The new naming table: format 0, one record per name, strings in UTF-16 big-endian.
    const struct { uint16_t id; juce::String text; } names[] {
        { 1, olderFamily }, { 2, olderStyle }, { 4, family + " " + style },
        { 6, family.removeCharacters (" ") + "-" + style.removeCharacters (" ") }, { 16, family }, { 17, style },
    };

    std::vector<uint8_t> table, strings;
    const auto put16 = [] (std::vector<uint8_t>& v, uint32_t x) { v.push_back ((uint8_t) (x >> 8)); v.push_back ((uint8_t) x); };
    const auto count = (uint32_t) std::size (names);

    put16 (table, 0);
    put16 (table, count);
    put16 (table, 6 + 12 * count);

    for (const auto& name : names)
    {
        const auto start = (uint32_t) strings.size();

        for (auto c = name.text.getCharPointer(); ! c.isEmpty();)
            put16 (strings, (uint32_t) c.getAndAdvance());

        put16 (table, 3);        // Windows
        put16 (table, 1);        // Unicode BMP
        put16 (table, 0x409);    // English (United States)
        put16 (table, name.id);
        put16 (table, (uint32_t) strings.size() - start);
        put16 (table, start);
    }

    table.insert (table.end(), strings.begin(), strings.end());

    juce::MemoryBlock result (font);
    while (result.getSize() % 4 != 0)
        result.append ("", 1);

    const auto offset = (uint32_t) result.getSize();
    result.append (table.data(), table.size());

    while (result.getSize() % 4 != 0)
        result.append ("", 1);

    uint32_t checksum = 0;
    for (size_t i = 0; i < table.size(); i += 4)
    {
        uint32_t word = 0;
        for (size_t j = 0; j < 4; ++j)
            word = (word << 8) | (i + j < table.size() ? table[i + j] : 0u);
        checksum += word;
    }

    auto* out = static_cast<uint8_t*> (result.getData());
    const auto write32 = [&] (size_t at, uint32_t x)
    {
        out[at] = (uint8_t) (x >> 24); out[at + 1] = (uint8_t) (x >> 16); out[at + 2] = (uint8_t) (x >> 8); out[at + 3] = (uint8_t) x;
    };

    write32 (nameRecord + 4, checksum);
    write32 (nameRecord + 8, offset);
    write32 (nameRecord + 12, (uint32_t) table.size());
    return result;
}
