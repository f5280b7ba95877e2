#pragma once

#include <lv2/core/lv2.h>

#include <cstring>

// The host feature with the given URI from a null-terminated feature list, or null when the host
// does not offer it (a feature may be offered with null data).
inline const LV2_Feature* findLv2Feature (const LV2_Feature* const* features, const char* uri) noexcept
{
    for (auto* const* feature = features; feature != nullptr && *feature != nullptr; ++feature)
        if (std::strcmp ((*feature)->URI, uri) == 0)
            return *feature;

    return nullptr;
}
