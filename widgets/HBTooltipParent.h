#pragma once

// Marks the component a tooltip attaches itself to: HBTooltip::showFor places the tooltip inside
// the nearest ancestor of its target that derives from this, above the target's siblings.
class HBTooltipParent
{
};
