/*
 * Tests a linear glide: reset puts current and target on one value with no step left, setTarget
 * starts a glide of the given number of steps from the current value, and each next() advances one
 * step and counts down until it returns the exact target.
 */
#include "common/RampedValue.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (RampedValue, DefaultAndResetState)
{
    RampedValue v;
    EXPECT_EQ (v.current, 0.0f);
    EXPECT_EQ (v.stepsToTarget, 0);

    v.reset (0.25f);
    EXPECT_EQ (v.current, 0.25f);
    EXPECT_EQ (v.target, 0.25f);
    EXPECT_EQ (v.step, 0.0f);
    EXPECT_EQ (v.countdown, 0);
    // reset sets stepsToTarget to 256, while a default-constructed value keeps it at 0.
    EXPECT_EQ (v.stepsToTarget, 256);
    EXPECT_EQ (v.next(), 0.25f);
}

TEST (RampedValue, GlidesLinearlyAndLandsExactlyOnTarget)
{
    RampedValue v;
    v.reset (0.0f);
    v.setTarget (1.0f, 4);

    EXPECT_FLOAT_EQ (v.next(), 0.25f);
    EXPECT_FLOAT_EQ (v.next(), 0.5f);
    EXPECT_FLOAT_EQ (v.next(), 0.75f);
    EXPECT_FLOAT_EQ (v.next(), 1.0f);
    EXPECT_EQ (v.next(), 1.0f);   // finished: the exact target
    EXPECT_FALSE (v.isGliding());
}

TEST (RampedValue, SameTargetDoesNotRestartAndNewTargetStartsFromCurrent)
{
    RampedValue v;
    v.reset (0.0f);
    v.setTarget (1.0f, 10);
    v.next();
    v.next();
    v.setTarget (1.0f, 100);      // same target: the glide keeps its pace
    // The same target keeps the 8 steps still to go (10 minus the 2 taken), and only stepsToTarget
    // takes the new 100.
    EXPECT_EQ (v.countdown, 8);
    EXPECT_EQ (v.stepsToTarget, 100);

    v.setTarget (0.0f, 2);        // new target: glide from the current 0.2
    // The glide runs from 0.2 to 0 in 2 steps, so each step is -0.1.
    EXPECT_FLOAT_EQ (v.next(), 0.1f);
    EXPECT_FLOAT_EQ (v.next(), 0.0f);
}

TEST (RampedValue, NaNTargetAlwaysCountsAsNew)
{
    RampedValue v;
    v.reset (0.0f);
    // NaN never compares equal, even to itself, so each NaN target restarts the countdown, even
    // after it was cleared.
    v.setTarget (NAN, 4);
    EXPECT_EQ (v.countdown, 4);
    v.countdown = 0;
    v.setTarget (NAN, 4);
    EXPECT_EQ (v.countdown, 4);
}
