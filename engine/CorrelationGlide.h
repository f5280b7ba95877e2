#pragma once

#include "common/RampedValue.h"
#include "engine/Float4.h"

// The correlation smoother's work for one sample: RampedValue::setTarget with the sample's
// correlation, then RampedValue::next, with the same values.
//
// Whether the target changed, and so whether the glide restarts, depends on the audio. Here every
// such choice is a bit mask instead of a conditional jump, which the processor would mispredict
// on real audio. The fields live in registers while a run of samples is processed: load() before
// the run, store() after it. Values sit in lane 0 (the other lanes carry copies).
class CorrelationGlide
{
public:
    // `steps` is the glide length for every new target, at least 1; `lastValue` what next()
    // returned last.
    void load (const RampedValue& value, int32_t steps, float lastValue) noexcept
    {
        latest = broadcast (lastValue);
        current = broadcast (value.current);
        target = broadcast (value.target);
        step = broadcast (value.step);
        countdown = broadcastInt (value.countdown);
        glideSteps = broadcastInt (steps);
        glideStepsAsFloat = broadcast ((float) steps);
    }

    void store (RampedValue& value, float& lastValue) const noexcept
    {
        lastValue = latest[0];
        value.current = current[0];
        value.target = target[0];
        value.step = step[0];
        value.countdown = countdown[0];
        value.stepsToTarget = glideSteps[0];
    }

    void setTargetAndNext (float value) noexcept
    {
        // setTarget: a new target (NaN never equals the old one) restarts the glide.
        const Float4 newTarget = broadcast (value);
        const Int4 changed = newTarget != target;
        target = select (changed, newTarget, target);
        step = select (changed, (newTarget - current) / glideStepsAsFloat, step);
        countdown = select (changed, glideSteps, countdown);

        // next: one step while gliding, the exact target once the glide is over.
        const Int4 gliding = countdown > broadcastInt (0);
        current += (Float4) ((Int4) step & gliding);
        countdown += gliding;   // the mask is -1 where gliding
        latest = select (gliding, current, target);
    }

private:
    Float4 current {}, target {}, step {};
    Float4 latest {};
    Int4 countdown {};
    Int4 glideSteps {};
    Float4 glideStepsAsFloat {};
};
