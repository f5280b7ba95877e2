#pragma once

#include "widgets/HBPushButton.h"

// The momentary mono-listening button: an HBPushButton whose clickable area is its top 40 rows
// (y 0 to 39); the rows below belong to its artwork only.
class MonoButton : public HBPushButton
{
public:
    bool hitTest (int x, int y) override;
};
