/*
 * Maps the ui:scaleFactor key and the atom Float type once through the host's URID map, then finds
 * the scale-factor option among the host's options and reads its value as a usable scale. Without
 * a map, the keys are not mapped, and a key of 0 matches no option.
 */
#include "lv2/Lv2UiOptions.h"

#include "platform/DesktopScale.h"

#include <lv2/atom/atom.h>
#include <lv2/ui/ui.h>

#include <cstring>

Lv2UiOptions::Lv2UiOptions (const LV2_URID_Map* map)
{
    if (map == nullptr || map->map == nullptr)
        return;

    scaleFactorKey = map->map (map->handle, LV2_UI__scaleFactor);
    floatType = map->map (map->handle, LV2_ATOM__Float);
}

bool Lv2UiOptions::isScaleFactor (const LV2_Options_Option& option) const noexcept
{
    return scaleFactorKey != 0 && option.key == scaleFactorKey;
}

std::optional<float> Lv2UiOptions::scaleFactor (const LV2_Options_Option* options) const
{
    if (options == nullptr || scaleFactorKey == 0)
        return std::nullopt;

    // The option array ends at the entry whose key is 0. The first scale-factor option decides,
    // even when its value is not usable.
    for (auto* option = options; option->key != 0; ++option)
        if (isScaleFactor (*option))
            return scaleOf (*option);

    return std::nullopt;
}

std::optional<float> Lv2UiOptions::scaleOf (const LV2_Options_Option& option) const
{
    // The value has to be exactly one float of the mapped Float type. Anything else gives no
    // scale, just as an unusable value does.
    if (option.type != floatType || option.size != sizeof (float) || option.value == nullptr)
        return std::nullopt;

    // Copied out: the host's value need not be aligned for a float.
    float value = 0.0f;
    std::memcpy (&value, option.value, sizeof (value));
    return DesktopScale::isUsable (value) ? std::optional<float> (value) : std::nullopt;
}
