// The built bundle's editor as a host shows it and uses it: what its window shows (against the
// screenshot program's picture of the same editor), host automation, state restores, the meter
// fed by audio through the plug-in, closing the window while the user holds a control, opening
// and closing it many times, a host that tries to resize it, and the editor without its asset
// archive. Screenshots of the window go into this build folder.

#include "tests/host/HostedEditorWindow.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace HostedEditor;

namespace
{
    struct HostedEditorUse : ::testing::Test
    {
        void SetUp() override
        {
            installProductData();
            storeZoom ("100");
            ASSERT_NE (nullptr, screen.display);
        }

        // Waits until the window shows the editor of a new instance, and checks it.
        juce::Image expectNewInstance (OpenEditor& open, float scale = 1.0f, bool withProductData = true)
        {
            return expectWindowShowsEditorOfANewInstance (screen, open, scale, withProductData);
        }

        XScreen screen;
    };

    // What the host hears of its parameters: gestures as lines ("begin 2Size", "end 2Size").
    struct HostGestureLog : juce::AudioProcessorParameter::Listener
    {
        explicit HostGestureLog (juce::AudioPluginInstance& p) : plugin (p)
        {
            for (auto* parameter : plugin.getParameters())
                parameter->addListener (this);
        }

        ~HostGestureLog() override
        {
            for (auto* parameter : plugin.getParameters())
                parameter->removeListener (this);
        }

        void parameterValueChanged (int, float) override {}

        void parameterGestureChanged (int index, bool starting) override
        {
            const auto* p = dynamic_cast<juce::HostedAudioProcessorParameter*> (plugin.getParameters()[index]);
            lines.push_back ((starting ? "begin " : "end ") + (p != nullptr ? p->getName (64) : juce::String (index)).toStdString());
        }

        juce::AudioPluginInstance& plugin;
        std::vector<std::string> lines;
    };

    // Plays noise through the plug-in in real time, the right input `ratio` times the left, with
    // the host's message loop running between blocks, until what the host's window shows
    // satisfies `shows` (looked at every 50 ms of audio), or for 20 s of audio at most; returns
    // the last picture.
    template <typename Condition>
    juce::Image playUntil (XScreen& screen, OpenEditor& open, float ratio, Condition&& shows)
    {
        static std::mt19937 random (9);
        std::uniform_real_distribution<float> noise (-0.5f, 0.5f);
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        const auto start = juce::Time::getMillisecondCounterHiRes();
        double played = 0.0, nextLook = 50.0;
        juce::Image shot;

        while (played < 20000.0)
        {
            for (int n = 0; n < 512; ++n)
            {
                const auto s = noise (random);
                buffer.setSample (0, n, s);
                buffer.setSample (1, n, ratio * s);
            }

            open.plugin->processBlock (buffer, midi);
            played += 512.0 / 48.0;

            while (juce::Time::getMillisecondCounterHiRes() - start < played)
                pumpMessages (1);

            if (played >= nextLook)
            {
                nextLook += 50.0;
                shot = screen.grab (open.window->contentOnScreen());

                if (shows (shot))
                    break;
            }
        }

        return shot;
    }

    // The output of one block of a left-only input: whether both sides carry the same (mono).
    bool outputIsMono (juce::AudioPluginInstance& plugin)
    {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        for (int n = 0; n < 512; ++n)
        {
            buffer.setSample (0, n, 0.5f * std::sin ((float) n * 0.05f));
            buffer.setSample (1, n, 0.0f);
        }

        plugin.processBlock (buffer, midi);

        for (int n = 256; n < 512; ++n)
            if (std::abs (buffer.getSample (0, n) - buffer.getSample (1, n)) > 1.0e-5f)
                return false;

        return true;
    }

    // Which of the meter's 17 lamps are lit in a picture of the window at 100 %, by comparing
    // each lamp with the same lamp in the picture of a new instance (all off), and whether the
    // lit ones are green (positive) or red (negative). The middle lamp is left out.
    struct Lamps
    {
        std::vector<int> lit;
        bool allGreen = true, allRed = true;
    };

    Lamps lampsIn (const juce::Image& shot)
    {
        const auto unlit = referencePicture (1.0f);
        Lamps lamps;

        for (int i = 0; i < 17; ++i)
        {
            if (i == 8)
                continue;

            const juce::Point<int> p (506 + 8 + 3 * i, 210 + 32);
            const auto a = shot.getPixelAt (p.x, p.y);
            const auto b = unlit.getPixelAt (p.x, p.y);

            if (std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) + std::abs (a.getBlue() - b.getBlue()) > 30)
            {
                lamps.lit.push_back (i);
                lamps.allGreen = lamps.allGreen && a.getGreen() > a.getRed() + 20;
                lamps.allRed = lamps.allRed && a.getRed() > a.getGreen() + 20;
            }
        }

        return lamps;
    }

    // The knob's square of a picture at 100 %.
    juce::Image knobArea (const juce::Image& shot, juce::Rectangle<int> knob)
    {
        return shot.getClippedImage (knob).createCopy();
    }

    const juce::Rectangle<int> sizeKnob (32, 96, 64, 64), rolloffKnob (509, 96, 64, 64), crossoverKnob (32, 214, 64, 64),
                               panLock (560, 39, 30, 30);
}

TEST_F (HostedEditorUse, TheWindowShowsEveryWidgetWhereTheLayoutPutsIt)
{
    OpenEditor open;
    ASSERT_TRUE (open.isOpen());
    EXPECT_EQ (juce::Rectangle<int> (600, 335), open.window->contentOnScreen().withPosition (0, 0));

    writeScreenshot (expectNewInstance (open), "hosted-editor-100.png");
}

TEST_F (HostedEditorUse, AtOneHundredFiftyPercent)
{
    storeZoom ("150");
    OpenEditor open;
    ASSERT_TRUE (open.isOpen());
    EXPECT_EQ (900, open.window->contentOnScreen().getWidth());

    writeScreenshot (expectNewInstance (open, 1.5f), "hosted-editor-150.png");
}

TEST_F (HostedEditorUse, WithoutAnAssetArchiveEverythingShowsItsPlaceholders)
{
    // A machine where neither the archive nor the factory presets were installed.
    const TempFolder bareMachine;
    const ScopedEnvironment noProductData ("XDG_DATA_DIRS", bareMachine.path().getFullPathName());

    OpenEditor open;
    ASSERT_TRUE (open.isOpen());
    EXPECT_EQ (juce::Rectangle<int> (600, 335), open.window->contentOnScreen().withPosition (0, 0));

    writeScreenshot (expectNewInstance (open, 1.0f, false), "hosted-editor-no-archive.png");

    // And it works: a knob turns under the mouse, the browser opens and closes.
    auto& size = open.parameter ("2Size");
    screen.press (open.onScreen (64.0f, 128.0f));
    screen.moveTo (open.onScreen (64.0f, 108.0f));
    screen.release();
    EXPECT_TRUE (runHostUntil ([&] { return size.getValue() > 0.55f; })) << size.getValue();

    screen.click (open.onScreen (511.0f, 14.0f));
    screen.click (open.onScreen (100.0f, 300.0f));
    size.setValue (0.5f);
    expectNewInstance (open, 1.0f, false);
}

TEST_F (HostedEditorUse, KnobsFollowHostAutomation)
{
    OpenEditor open;
    ASSERT_TRUE (open.isOpen());
    const auto atDefault = expectNewInstance (open);

    // The host moves Size and Rolloff; within a few polls the window shows the knobs turned.
    open.parameter ("2Size").setValue (0.95f);
    open.parameter ("1Rolloff").setValue (0.05f);
    const auto turned = [&] (const juce::Image& shot, juce::Rectangle<int> knob)
    {
        return countDifferences (knobArea (atDefault, knob), knobArea (shot, knob));
    };
    const auto moved = grabWhen (screen, open, [&] (const juce::Image& shot)
    {
        return turned (shot, sizeKnob) > 50 && turned (shot, rolloffKnob) > 50;
    });
    EXPECT_GT (turned (moved, sizeKnob), 50);
    EXPECT_GT (turned (moved, rolloffKnob), 50);

    // And back: the picture of a new instance again.
    open.parameter ("2Size").setValue (0.5f);
    open.parameter ("1Rolloff").setValue (0.5f);
    expectNewInstance (open);
}

TEST_F (HostedEditorUse, AStateRestoreShowsItsKnobsAndPanLock)
{
    OpenEditor open;
    ASSERT_TRUE (open.isOpen());

    juce::MemoryBlock newInstance;
    open.plugin->getStateInformation (newInstance);

    // The user turns two knobs (through the host) and switches pan lock off with the mouse.
    open.parameter ("2Size").setValue (0.9f);
    open.parameter ("3Crossover Freq").setValue (0.2f);
    screen.click (open.onScreen (575.0f, 54.0f));
    const auto differsAt = [] (const juce::Image& shot, juce::Rectangle<int> area)
    {
        return countDifferences (knobArea (referencePicture (1.0f), area), knobArea (shot, area));
    };
    const auto changed = grabWhen (screen, open, [&] (const juce::Image& shot)
    {
        return differsAt (shot, panLock) > 20 && differsAt (shot, sizeKnob) > 50 && differsAt (shot, crossoverKnob) > 50;
    });
    EXPECT_GT (differsAt (changed, panLock), 20);
    EXPECT_GT (differsAt (changed, sizeKnob), 50);
    EXPECT_GT (differsAt (changed, crossoverKnob), 50);
    juce::MemoryBlock changedState;
    open.plugin->getStateInformation (changedState);

    // The host restores the new instance's state while the editor is open, then the changed one.
    const auto showsChanged = [&] (const juce::Image& shot) { return countDifferences (changed, shot, 3) == 0; };
    open.plugin->setStateInformation (newInstance.getData(), (int) newInstance.getSize());
    expectNewInstance (open);

    open.plugin->setStateInformation (changedState.getData(), (int) changedState.getSize());
    EXPECT_EQ (0, countDifferences (changed, grabWhen (screen, open, showsChanged), 3));

    // A round trip of the state the plug-in just gave changes nothing: the window still shows the
    // same after the editor's polls have had their time.
    juce::MemoryBlock again;
    open.plugin->getStateInformation (again);
    open.plugin->setStateInformation (again.getData(), (int) again.getSize());
    pumpMessages (100);
    EXPECT_EQ (0, countDifferences (changed, grabWhen (screen, open, showsChanged), 3));
    EXPECT_FLOAT_EQ (0.9f, open.parameter ("2Size").getValue());
}

TEST_F (HostedEditorUse, TheMeterShowsTheSignedSquareRootOfTheCorrelationAndFallsWhenTheAudioStops)
{
    OpenEditor open;
    ASSERT_TRUE (open.isOpen());

    // Right = r x left with 2r / (1 + r^2) = 0.25: a correlation of 0.25, shown as 0.5, the four
    // green lamps right of the middle. The inverse gives -0.25: the four red ones left of it.
    // The meter glides there while the audio plays.
    const auto r = 4.0f - std::sqrt (15.0f);
    const std::vector<int> positive { 9, 10, 11, 12 }, negative { 4, 5, 6, 7 };
    auto lamps = lampsIn (playUntil (screen, open, r, [&] (const juce::Image& shot)
    {
        const auto l = lampsIn (shot);
        return l.lit == positive && l.allGreen;
    }));
    EXPECT_EQ (positive, lamps.lit);
    EXPECT_TRUE (lamps.allGreen);

    const auto playing = playUntil (screen, open, -r, [&] (const juce::Image& shot)
    {
        const auto l = lampsIn (shot);
        return l.lit == negative && l.allRed;
    });
    writeScreenshot (playing, "hosted-editor-playing.png");
    lamps = lampsIn (playing);
    EXPECT_EQ (negative, lamps.lit);
    EXPECT_TRUE (lamps.allRed);

    // The audio stops: the meter goes back to its middle, no lamp lit.
    const auto stopped = grabWhen (screen, open, [] (const juce::Image& shot) { return lampsIn (shot).lit.empty(); });
    EXPECT_EQ (std::vector<int>(), lampsIn (stopped).lit);
}

TEST_F (HostedEditorUse, ClosingTheWindowMidDragEndsTheGesture)
{
    OpenEditor open;
    ASSERT_TRUE (open.isOpen());
    HostGestureLog heard (*open.plugin);

    // The user holds the Size knob and drags; the host closes the window meanwhile.
    screen.press (open.onScreen (64.0f, 128.0f));
    screen.moveTo (open.onScreen (64.0f, 118.0f));
    screen.moveTo (open.onScreen (64.0f, 108.0f));
    EXPECT_EQ ((std::vector<std::string> { "begin Size" }), heard.lines);
    const auto dragged = open.parameter ("2Size").getValue();
    EXPECT_GT (dragged, 0.55f);

    open.closeWindow();
    EXPECT_EQ ((std::vector<std::string> { "begin Size", "end Size" }), heard.lines);
    screen.release();
    EXPECT_EQ (dragged, open.parameter ("2Size").getValue());

    // The user lets go outside any window of the plug-in. The next window works at once: moving
    // over it turns nothing, and the first drag is a drag.
    open.openWindow();
    screen.moveTo (open.onScreen (541.0f, 128.0f));
    screen.moveTo (open.onScreen (541.0f, 100.0f));
    EXPECT_FLOAT_EQ (0.5f, open.parameter ("1Rolloff").getValue());

    heard.lines.clear();
    screen.press (open.onScreen (541.0f, 128.0f));
    screen.moveTo (open.onScreen (541.0f, 108.0f));
    screen.release();
    EXPECT_EQ ((std::vector<std::string> { "begin Rolloff", "end Rolloff" }), heard.lines);
    EXPECT_GT (open.parameter ("1Rolloff").getValue(), 0.55f);
}

TEST_F (HostedEditorUse, ClosingTheWindowWhileMonoIsHeldStopsMonoListening)
{
    OpenEditor open;
    ASSERT_TRUE (open.isOpen());
    ASSERT_FALSE (outputIsMono (*open.plugin));

    screen.press (open.onScreen (300.0f, 280.0f));
    EXPECT_TRUE (outputIsMono (*open.plugin));

    open.closeWindow();
    EXPECT_FALSE (outputIsMono (*open.plugin));
    screen.release();

    // The next window's mono button works at the first press.
    open.openWindow();
    screen.press (open.onScreen (300.0f, 280.0f));
    EXPECT_TRUE (outputIsMono (*open.plugin));
    screen.release();
    EXPECT_FALSE (outputIsMono (*open.plugin));
}

TEST_F (HostedEditorUse, ARightClickWithTheHostsEmptyMenuChangesNothing)
{
    // JUCE's host offers a parameter menu with no items of its own: a right-click on a knob or
    // the radar neither turns it nor starts a gesture.
    OpenEditor open;
    ASSERT_TRUE (open.isOpen());
    HostGestureLog heard (*open.plugin);

    for (const auto at : { juce::Point<float> (64.0f, 128.0f), juce::Point<float> (300.0f, 230.0f) })
    {
        screen.press (open.onScreen (at.x, at.y), 3);
        screen.moveTo (open.onScreen (at.x, at.y - 25.0f));
        screen.release (3);
        pumpMessages (100);   // time for anything the click might set off
    }

    EXPECT_TRUE (heard.lines.empty());
    EXPECT_FLOAT_EQ (0.5f, open.parameter ("2Size").getValue());
    EXPECT_FLOAT_EQ (0.5f, open.parameter ("0Pan").getValue());
    expectNewInstance (open);
}

TEST_F (HostedEditorUse, TheBrowserOpensOverTheEditor)
{
    OpenEditor open;
    ASSERT_TRUE (open.isOpen());

    screen.click (open.onScreen (511.0f, 14.0f));

    // The backdrop dims the editor; the browser's dark header lies at its place.
    const auto plain = referencePicture (1.0f);
    const auto dimmed = [&] (const juce::Image& shot)
    {
        return shot.getPixelAt (100, 300).getBrightness() < plain.getPixelAt (100, 300).getBrightness() - 0.02f;
    };
    const auto header = [] (const juce::Image& shot) { return shot.getPixelAt (278 + 16, 5 + 14); };
    const auto shot = grabWhen (screen, open, [&] (const juce::Image& s) { return dimmed (s) && header (s) == juce::Colour (0xff141414); });
    writeScreenshot (shot, "hosted-editor-browser.png");
    EXPECT_TRUE (dimmed (shot));
    EXPECT_EQ (juce::Colour (0xff141414), header (shot));

    // A click beside it closes it.
    screen.click (open.onScreen (100.0f, 300.0f));
    expectNewInstance (open);
}

TEST_F (HostedEditorUse, OpeningAndClosingManyTimesWithoutAudio)
{
    OpenEditor open;
    ASSERT_TRUE (open.isOpen());

    for (int i = 0; i < 20; ++i)
    {
        open.closeWindow();
        open.openWindow();
        ASSERT_TRUE (open.isOpen()) << i;
    }

    expectNewInstance (open);
}

TEST_F (HostedEditorUse, AHostTryingToResizeTheWindowKeepsTheEditorWhole)
{
    OpenEditor open;
    ASSERT_TRUE (open.isOpen());

    // The host makes its window larger and smaller; the plug-in's editor is not resizable.
    for (const auto size : { juce::Point<int> (800, 500), juce::Point<int> (400, 200), juce::Point<int> (600, 335) })
    {
        open.window->setContentComponentSize (size.x, size.y);
        pumpMessages (200);   // the plug-in's answer to each size
    }

    EXPECT_TRUE (runHostUntil ([&] { return open.window->contentOnScreen().getWidth() == 600 && open.isShownOnScreen(); }));
    EXPECT_EQ (juce::Rectangle<int> (600, 335), open.window->contentOnScreen().withPosition (0, 0));
    expectNewInstance (open);
    EXPECT_FALSE (open.editor->isResizable());
}
