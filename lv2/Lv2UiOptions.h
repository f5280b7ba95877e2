#pragma once

#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <optional>

// The option an LV2 host passes its UIs that the UI takes: ui:scaleFactor, the scale the host
// draws at ("2" on a desktop at 200 %). Hosts pass it in the options feature when the UI is made,
// and may change it later through the UI's options interface.
class Lv2UiOptions
{
public:
    // The host's URID map; without one no option can be recognised.
    explicit Lv2UiOptions (const LV2_URID_Map* map);

    // ui:scaleFactor among `options` (a list ended by an option with key 0; null for none): its
    // value when it is a float (atom:Float, as LV2 defines it) of a usable scale, else none.
    std::optional<float> scaleFactor (const LV2_Options_Option* options) const;

    // Whether `option` is ui:scaleFactor (of whatever type and value).
    bool isScaleFactor (const LV2_Options_Option& option) const noexcept;

    // The value of `option`, a ui:scaleFactor, when it is a float of a usable scale.
    std::optional<float> scaleOf (const LV2_Options_Option& option) const;

private:
    LV2_URID scaleFactorKey = 0;
    LV2_URID floatType = 0;
};
