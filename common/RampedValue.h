#pragma once

#include <cstdint>

// A linear glide of a float towards a target in a fixed number of steps.
//
// Shared by the engine and the widgets, so it depends on nothing: the signal chain's control
// smoothers and the correlation value, and the widgets that smooth what they display. A new
// target restarts the glide from the current value; once the glide is over, next() returns the
// exact target.
struct RampedValue
{
    float current = 0.0f;
    float target = 0.0f;
    float step = 0.0f;
    int32_t countdown = 0;
    int32_t stepsToTarget = 0;

    // Jumps to `value` with no glide.
    void reset (float value) noexcept
    {
        current = value;
        target = value;
        step = 0.0f;
        countdown = 0;
        stepsToTarget = 256;
    }

    // Glides to `value` over `steps` calls of next(). The same target again changes nothing, so a
    // glide in progress is not restarted by a control that has not moved. NaN never equals the
    // stored target, so it always counts as a new target.
    void setTarget (float value, int32_t steps) noexcept
    {
        stepsToTarget = steps;

        if (value == target)
            return;

        target = value;

        if (steps <= 0)
        {
            current = value;
            step = 0.0f;
            countdown = 0;
            return;
        }

        countdown = steps;
        step = (value - current) / (float) steps;
    }

    float next() noexcept
    {
        if (countdown > 0)
        {
            --countdown;
            current += step;
            return current;
        }

        return target;
    }

    bool isGliding() const noexcept { return countdown > 0; }
};
