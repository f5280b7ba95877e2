#pragma once

// Marks a component that owns its own HBBackground (a popup view, for example): an enclosing
// background still draws the component itself when it is an element, but not its children.
class HBBackgroundLayer
{
};
