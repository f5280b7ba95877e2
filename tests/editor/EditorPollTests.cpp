// The editor's poll and refresh on a real processor: knobs following host automation, state
// restores and preset loads, the correlation meter, the radar's level rings, and an idle editor
// that repaints nothing. The poll is driven directly (timerCallback), one call per 16 ms tick, so
// each test counts polls exactly.

#include "presets/PresetFormat.h"
#include "tests/editor/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace EditorTest;

namespace
{
    struct EditorPoll : ::testing::Test
    {
        void SetUp() override
        {
            editor = &world.open();
            editor->stopTimer();
        }

        // Polls as the timer would, with the processor's block time kept current (audio running)
        // unless `audioRunning` is false.
        void poll (int times = 1, bool audioRunning = true)
        {
            for (int i = 0; i < times; ++i)
            {
                if (audioRunning)
                    world.processor.lastProcessTimeMs = juce::Time::currentTimeMillis();
                editor->timerCallback();
            }
        }

        std::vector<int> litLamps() const
        {
            std::vector<int> lit;
            for (int i = 0; i < PhaseCorrelation::numLeds; ++i)
                if (editor->correlationMeter.leds[(size_t) i]->isOn)
                    lit.push_back (i);
            return lit;
        }

        std::vector<float> knobValues() const
        {
            return { editor->panKnob.getValue(), editor->rolloffKnob.getValue(), editor->sizeKnob.getValue(),
                     editor->crossoverKnob.getValue() };
        }

        EditorWorld world;
        ToviAudioProcessorEditor* editor = nullptr;
    };

    // The processor's own state record with these values and pan lock.
    juce::MemoryBlock stateWith (std::array<float, 4> values, bool panLock)
    {
        ToviAudioProcessor other;
        for (int i = 0; i < 4; ++i)
            other.getParameters()[i]->setValueNotifyingHost (values[(size_t) i]);
        other.panLock = panLock;
        juce::MemoryBlock state;
        other.getStateInformation (state);
        return state;
    }
}

TEST_F (EditorPoll, KnobsFollowHostAutomationWithinOnePoll)
{
    const float values[] { 0.13f, 0.87f, 0.61f, 0.02f };

    for (int i = 0; i < 4; ++i)
        world.processor.getParameters()[i]->setValueNotifyingHost (values[i]);

    EXPECT_EQ ((std::vector<float> { 0.5f, 0.5f, 0.5f, 0.5f }), knobValues());
    poll();
    EXPECT_EQ ((std::vector<float> { 0.13f, 0.87f, 0.61f, 0.02f }), knobValues());
}

TEST_F (EditorPoll, AStateRestoreShowsThePanLockAtOnceAndTheKnobsWithinOnePoll)
{
    ASSERT_TRUE (editor->panLockButton.isOn);
    const auto state = stateWith ({ 0.3f, 0.2f, 0.8f, 0.9f }, false);
    world.processor.setStateInformation (state.getData(), (int) state.getSize());

    // The processor's change message arrives (no poll in between): the switch and the knobs.
    pumpMessages();
    EXPECT_FALSE (editor->panLockButton.isOn);
    EXPECT_EQ ((std::vector<float> { 0.3f, 0.2f, 0.8f, 0.9f }), knobValues());

    // Without the message (a host restoring state on another thread, the message still on its
    // way), the next poll alone brings the knobs.
    const auto again = stateWith ({ 0.7f, 0.4f, 0.1f, 0.6f }, true);
    world.processor.setStateInformation (again.getData(), (int) again.getSize());
    poll();
    EXPECT_EQ ((std::vector<float> { 0.7f, 0.4f, 0.1f, 0.6f }), knobValues());
    pumpMessages();
    EXPECT_TRUE (editor->panLockButton.isOn);
}

TEST_F (EditorPoll, APresetLoadShowsItsValuesAndNameAtOnce)
{
    // A factory preset chosen in the browser: the bar names it, the knobs show it; the pan lock
    // (on) keeps Pan.
    auto& library = world.processor.presetLibrary;
    ASSERT_GT (library.categories.size(), 1);
    const auto category = 1;
    ASSERT_FALSE (library.categories[category].presets.isEmpty());

    ASSERT_TRUE (editor->presetController.loadPreset (category, 0));
    library.selectByIndex (category, 0);
    pumpMessages();

    const auto preset = library.categories.getReference (category).presets.getReference (0);
    EXPECT_EQ (preset.name, editor->presetController.view.presetBar.entry.name);

    const auto& parameters = world.processor.getParameters();
    EXPECT_EQ (0.5f, editor->panKnob.getValue());
    EXPECT_EQ (parameters[1]->getValue(), editor->rolloffKnob.getValue());
    EXPECT_EQ (parameters[2]->getValue(), editor->sizeKnob.getValue());
    EXPECT_EQ (parameters[3]->getValue(), editor->crossoverKnob.getValue());
}

TEST_F (EditorPoll, TheMeterShowsTheSignedSquareRootOfTheCorrelation)
{
    // 0.25 reaches the meter as 0.5: the four lamps right of the middle; -0.25 as -0.5: the four
    // left of it. The value is reached on the third poll.
    const struct { float correlation; float shown; std::vector<int> lamps; } cases[] {
        { 0.25f, 0.5f, { 9, 10, 11, 12 } },
        { -0.25f, -0.5f, { 4, 5, 6, 7 } },
        { 1.0f, 1.0f, { 9, 10, 11, 12, 13, 14, 15, 16 } },
        { 0.0f, 0.0f, {} },
    };

    for (const auto& c : cases)
    {
        world.processor.correlation = c.correlation;
        poll (3);
        EXPECT_EQ (c.shown, editor->correlationMeter.smoothed.current) << c.correlation;
        EXPECT_EQ (c.lamps, litLamps()) << c.correlation;
        EXPECT_EQ (c.shown, editor->correlationMeter.getMidLED().value) << c.correlation;
    }
}

TEST_F (EditorPoll, TheMeterFallsToItsMiddleWhenTheAudioStops)
{
    world.processor.correlation = 0.64f;
    poll (3);
    ASSERT_EQ (0.8f, editor->correlationMeter.smoothed.current);

    // 0.4 s without a block: still running.
    world.processor.lastProcessTimeMs = juce::Time::currentTimeMillis() - 400;
    poll (3, false);
    EXPECT_EQ (0.8f, editor->correlationMeter.smoothed.current);

    // 0.6 s: stopped. The processor still holds its last correlation; the meter is back in the
    // middle within three polls, every lamp off.
    world.processor.lastProcessTimeMs = juce::Time::currentTimeMillis() - 600;
    poll (3, false);
    EXPECT_EQ (0.64f, world.processor.correlation.load());
    EXPECT_EQ (0.0f, editor->correlationMeter.smoothed.current);
    EXPECT_EQ (std::vector<int>(), litLamps());
    EXPECT_EQ (0.0f, editor->correlationMeter.getMidLED().value);

    // Audio again: the meter follows at once.
    poll (3);
    EXPECT_EQ (0.8f, editor->correlationMeter.smoothed.current);
}

TEST_F (EditorPoll, LevelsFallOneDecibelPerPollAndTheEditorTakesThePeaks)
{
    auto& p = world.processor;
    auto& rings = editor->panKnob;

    p.peakLeft = 1.0f;             // 0 dB
    p.peakRight = 0.1f;            // -20 dB
    poll();
    EXPECT_EQ (0.0f, rings.leftMeter.levelDb);
    EXPECT_NEAR (-20.0f, rings.rightMeter.levelDb, 1.0e-4f);
    EXPECT_EQ (0.0f, p.peakLeft.load());
    EXPECT_EQ (0.0f, p.peakRight.load());

    // No new peaks: one decibel per poll.
    poll (3);
    EXPECT_EQ (-3.0f, rings.leftMeter.levelDb);
    EXPECT_NEAR (-23.0f, rings.rightMeter.levelDb, 1.0e-4f);

    // A peak below the falling hold does not lift it; one above does.
    p.peakLeft = 0.1f;             // -20 dB, below -4
    p.peakRight = 0.5f;            // -6 dB, above -24
    poll();
    EXPECT_EQ (-4.0f, rings.leftMeter.levelDb);
    EXPECT_NEAR (-6.02f, rings.rightMeter.levelDb, 0.01f);

    // Silence: down to the floor, and it stays there.
    poll (200);
    EXPECT_EQ (-100.0f, rings.leftMeter.levelDb);
    EXPECT_EQ (-100.0f, rings.rightMeter.levelDb);
}

TEST_F (EditorPoll, AnIdleEditorRepaintsNothing)
{
    auto& p = world.processor;
    world.window->takeRepaints();

    // Music: the rings and the meter repaint, and only their own areas.
    const auto rings = editor->getLocalArea (&editor->panKnob, editor->panKnob.getRingsArea());
    const auto meter = editor->getLocalArea (&editor->correlationMeter, editor->correlationMeter.getLocalBounds());

    for (int i = 0; i < 50; ++i)
    {
        p.peakLeft = (float) (0.5 + 0.4 * std::sin (i * 0.7));
        p.peakRight = (float) (0.3 + 0.2 * std::cos (i * 1.3));
        p.correlation = (float) std::sin (i * 0.3);
        poll();
    }

    const auto whilePlaying = world.window->takeRepaints();
    EXPECT_FALSE (whilePlaying.isEmpty());
    for (const auto& area : whilePlaying)
        EXPECT_TRUE (rings.contains (area) || meter.contains (area)) << area.toString();

    // The audio stops; the meters settle (the hold falls to the floor, the rings glide out, the
    // meter returns to its middle)...
    p.lastProcessTimeMs = juce::Time::currentTimeMillis() - 1000;
    poll (150, false);
    world.window->takeRepaints();

    // ...and then nothing is repainted, poll after poll.
    poll (100, false);
    EXPECT_TRUE (world.window->takeRepaints().isEmpty());

    // Nor with audio running in digital silence.
    p.correlation = 0.0f;
    poll (100);
    EXPECT_TRUE (world.window->takeRepaints().isEmpty());
}
