#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace FlacFrames
{
    // How many frames a FLAC file really holds: the frames of every block that decodes, up to the
    // end of the file or the first block that is cut off. A file cut short (by a failed copy,
    // for instance) keeps the length its stream header promised, and JUCE's reader gives silence
    // for the missing part; this counts what is there. Nothing when the file cannot be opened as
    // FLAC.
    std::optional<juce::int64> countDecodable (const juce::File& file);
}
