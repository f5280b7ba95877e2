// The editor under the mouse, in a real window of this process with input through JUCE's own
// dispatch: the value tooltip while a knob is dragged, the mono button and the pan-lock switch,
// the host's context menu on a right-click, the browser opened over the editor, and a host
// closing the editor while the user still holds a control.

#include "tests/editor/EditorTestSupport.h"
#include "tests/support/XlibQueue.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <optional>

using namespace EditorTest;

namespace
{
    struct EditorMouse : ::testing::Test
    {
        void SetUp() override
        {
            editor = &world.open();
            mouse = &world.show();
        }

        // Presses at the control's centre (or `offset` from it) and drags up by `pixels`.
        juce::Point<float> pressAndDragUp (juce::Component& c, float pixels, juce::Point<float> offset = {})
        {
            const auto start = world.centreOf (c) + offset;
            mouse->press (start);
            mouse->drag (start - juce::Point<float> (0.0f, pixels * 0.5f));
            mouse->drag (start - juce::Point<float> (0.0f, pixels));
            return start - juce::Point<float> (0.0f, pixels);
        }

        // The top-level windows that are not the editor's own: open menus.
        int otherWindows() const
        {
            int count = 0;
            for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
                if (auto* c = juce::Desktop::getInstance().getComponent (i); c != world.window.get() && c->isShowing())
                    ++count;
            return count;
        }

        juce::Component* firstOtherWindow() const
        {
            for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
                if (auto* c = juce::Desktop::getInstance().getComponent (i); c != world.window.get() && c->isShowing())
                    return c;
            return nullptr;
        }

        // The user lets go of the button after the window went away (over another window).
        static void releaseTheButtonElsewhere()
        {
            juce::Component elsewhere;
            elsewhere.setSize (100, 100);
            const DesktopWindow window (elsewhere);
            MouseDriver (elsewhere).release ({ 50.0f, 50.0f });
        }

        EditorWorld world;
        ToviAudioProcessorEditor* editor = nullptr;
        MouseDriver* mouse = nullptr;
    };

    // A host's menu for a parameter ("Automate", "MIDI Learn"), as a host hands it to the plug-in.
    struct FakeHostMenu : juce::HostProvidedContextMenu
    {
        FakeHostMenu (std::vector<std::string>& log, int index) : chosen (log), parameterIndex (index) {}

        juce::PopupMenu getEquivalentPopupMenu() const override
        {
            juce::PopupMenu menu;
            auto& log = chosen;
            const auto index = parameterIndex;
            menu.addItem ("Automate", [&log, index] { log.push_back ("automate " + std::to_string (index)); });
            menu.addItem ("MIDI Learn", [&log, index] { log.push_back ("learn " + std::to_string (index)); });
            return menu;
        }

        void showNativeMenu (juce::Point<int>) const override  { chosen.push_back ("native"); }

        std::vector<std::string>& chosen;
        int parameterIndex;
    };

    // What the plug-in wrapper hands the editor when the host offers parameter menus (VST3's
    // IComponentHandler3): a menu per parameter, or none when `hasMenus` is false.
    struct FakeHostContext : juce::AudioProcessorEditorHostContext
    {
        std::unique_ptr<juce::HostProvidedContextMenu> getContextMenuForParameter (const juce::AudioProcessorParameter* p) const override
        {
            const auto index = p != nullptr ? p->getParameterIndex() : -1;
            asked.push_back (index);
            return hasMenus ? std::make_unique<FakeHostMenu> (chosen, index) : nullptr;
        }

        bool hasMenus = true;
        mutable std::vector<int> asked;
        mutable std::vector<std::string> chosen;
    };
}

TEST_F (EditorMouse, DraggingAKnobShowsItsValueAboveIt)
{
    // Rolloff's text is the longest ("50% (2.95 kHz)"): its tooltip is 98 pixels wide, the
    // others 50; all 18 high, centred 10 pixels above the knob. Pan shows its own readouts.
    const struct { LabelImageKnob* knob; int index; juce::Rectangle<int> tooltip; } knobs[] {
        { &editor->rolloffKnob, 1, { 492, 68, 98, 18 } },
        { &editor->sizeKnob, 2, { 39, 68, 50, 18 } },
        { &editor->crossoverKnob, 3, { 39, 186, 50, 18 } },
    };

    for (const auto& k : knobs)
    {
        const auto end = pressAndDragUp (*k.knob, 20.0f);

        EXPECT_EQ (editor, k.knob->getParentComponent()->getParentComponent());
        EXPECT_EQ (editor, editor->tooltip.getParentComponent()) << k.index;
        EXPECT_EQ (k.tooltip, editor->tooltip.getBounds()) << k.index;
        EXPECT_TRUE (editor->tooltip.showing);
        EXPECT_EQ (editor->getParameterText (k.index), editor->tooltip.text);
        EXPECT_NE (juce::String ("50% (2.95 kHz)"), editor->tooltip.text) << "the text follows the drag";

        mouse->release (end);
        EXPECT_FALSE (editor->tooltip.showing);
        pumpMessages (600);
    }

    // The radar: no tooltip.
    editor->tooltip.getParentComponent()->removeChildComponent (&editor->tooltip);
    const auto end = pressAndDragUp (editor->panKnob, 20.0f, { 0.0f, 60.0f });
    EXPECT_NE (0.5f, world.processor.getParameters()[0]->getValue());
    EXPECT_EQ (nullptr, editor->tooltip.getParentComponent());
    EXPECT_FALSE (editor->tooltip.showing);
    mouse->release (end);
}

TEST_F (EditorMouse, ReleasingFadesTheTooltipOutAndLaterValuesUpdateItsText)
{
    const auto end = pressAndDragUp (editor->sizeKnob, 30.0f);
    pumpMessages (300);
    ASSERT_EQ (1.0f, editor->tooltip.getAlpha());

    mouse->release (end);
    EXPECT_FALSE (editor->tooltip.showing);
    EXPECT_EQ (0, editor->tooltip.fadeCountdown);

    // While it fades, a change of the value (a host or a script moving Size) still updates the
    // text it shows.
    pumpMessages (120);
    EXPECT_GT (editor->tooltip.getAlpha(), 0.0f);
    world.processor.getParameters()[2]->setValueNotifyingHost (1.0f);
    editor->parameterValueChanged (&editor->sizeKnob, 2, 1.0f);
    EXPECT_EQ (juce::String ("68.8 cm"), editor->tooltip.text);

    pumpMessages (600);
    EXPECT_EQ (0.0f, editor->tooltip.getAlpha());
    EXPECT_FALSE (editor->tooltip.isTimerRunning());
}

TEST_F (EditorMouse, TheMonoButtonHoldsMonoListeningUntilReleasedEvenOutside)
{
    auto& p = world.processor;
    const auto button = world.window->getLocalArea (&editor->monoButton, editor->monoButton.getLocalBounds()).toFloat();

    // Only its top 40 rows take the mouse.
    mouse->press ({ button.getCentreX(), button.getY() + 45.0f });
    EXPECT_FALSE (p.monoListen.load());
    mouse->release ({ button.getCentreX(), button.getY() + 45.0f });

    mouse->press ({ button.getCentreX(), button.getY() + 20.0f });
    EXPECT_TRUE (p.monoListen.load());
    EXPECT_TRUE (editor->monoButton.isDown);

    // Mono is what the audio hears: both outputs carry the sum.
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    for (int n = 0; n < 256; ++n)
    {
        buffer.setSample (0, n, 0.5f * std::sin ((float) n * 0.1f));
        buffer.setSample (1, n, 0.0f);
    }
    p.processBlock (buffer, midi);
    EXPECT_NEAR (buffer.getSample (0, 200), buffer.getSample (1, 200), 1.0e-6f);

    mouse->drag ({ 20.0f, 20.0f });
    EXPECT_TRUE (p.monoListen.load());
    mouse->release ({ 20.0f, 20.0f });
    EXPECT_FALSE (p.monoListen.load());
    EXPECT_FALSE (editor->monoButton.isDown);
}

TEST_F (EditorMouse, ThePanLockSwitchSetsTheProcessorsFlag)
{
    ASSERT_TRUE (world.processor.panLock.load());
    mouse->click (world.centreOf (editor->panLockButton));
    EXPECT_FALSE (world.processor.panLock.load());
    EXPECT_FALSE (editor->panLockButton.isOn);
    mouse->click (world.centreOf (editor->panLockButton));
    EXPECT_TRUE (world.processor.panLock.load());
}

TEST_F (EditorMouse, ARightClickOpensTheHostsMenuForThatParameter)
{
    FakeHostContext host;
    editor->setHostContext (&host);
    GestureLog heard (world.processor);

    const struct { HBParameterComponent* knob; int index; juce::Point<float> offset; } controls[] {
        { &editor->sizeKnob, 2, {} }, { &editor->rolloffKnob, 1, {} }, { &editor->crossoverKnob, 3, {} },
        { &editor->panKnob, 0, { 0.0f, 60.0f } },
    };

    for (const auto& c : controls)
    {
        host.asked.clear();
        host.chosen.clear();
        const auto before = world.processor.getParameters()[c.index]->getValue();

        // A right-button drag: the menu for the parameter, and the knob does not turn.
        const auto at = world.centreOf (*c.knob) + c.offset;
        mouse->waitPastDoubleClickInterval();
        mouse->rightPress (at);
        mouse->rightDrag (at - juce::Point<float> (0.0f, 30.0f));
        mouse->release (at - juce::Point<float> (0.0f, 30.0f));
        pumpMessages (100);

        EXPECT_EQ (std::vector<int> { c.index }, host.asked);
        EXPECT_EQ (before, world.processor.getParameters()[c.index]->getValue());
        ASSERT_EQ (1, otherWindows()) << "no menu for parameter " << c.index;

        // Choosing an item runs the host's own action. (A menu takes no release within its first
        // quarter of a second: that is the release of the click that opened it.)
        pumpMessages (300);
        auto* menu = firstOtherWindow();
        MouseDriver menuMouse (*menu);
        menuMouse.move ({ (float) menu->getWidth() * 0.5f, 14.0f });
        pumpMessages (50);
        menuMouse.click ({ (float) menu->getWidth() * 0.5f, 14.0f });
        pumpMessages (100);
        EXPECT_EQ (std::vector<std::string> { "automate " + std::to_string (c.index) }, host.chosen);
        EXPECT_EQ (0, otherWindows());
    }

    // Nothing of it reached the host as a gesture or a change.
    EXPECT_TRUE (heard.lines.empty());
    EXPECT_EQ (0, heard.changes);
    editor->setHostContext (nullptr);
}

TEST_F (EditorMouse, WithoutAHostMenuARightClickDoesNothing)
{
    GestureLog heard (world.processor);
    FakeHostContext hostWithoutMenus;
    hostWithoutMenus.hasMenus = false;

    for (auto* host : std::initializer_list<juce::AudioProcessorEditorHostContext*> { nullptr, &hostWithoutMenus })
    {
        editor->setHostContext (host);

        for (auto* knob : std::initializer_list<juce::Component*> { &editor->sizeKnob, &editor->panKnob })
        {
            const auto at = world.centreOf (*knob) + juce::Point<float> (0.0f, knob == &editor->panKnob ? 60.0f : 0.0f);
            mouse->rightClick (at);
            mouse->waitPastDoubleClickInterval();
            mouse->rightPress (at);
            mouse->rightDrag (at - juce::Point<float> (0.0f, 30.0f));
            mouse->release (at - juce::Point<float> (0.0f, 30.0f));
            pumpMessages (50);
            EXPECT_EQ (0, otherWindows());
        }
    }

    EXPECT_EQ (4u, hostWithoutMenus.asked.size());
    EXPECT_TRUE (heard.lines.empty());
    EXPECT_EQ (0, heard.changes);
    EXPECT_EQ (nullptr, editor->tooltip.getParentComponent());
    editor->setHostContext (nullptr);
}

TEST_F (EditorMouse, ClosingTheEditorMidDragEndsTheGesture)
{
    // A host closes the window while the user holds a knob: the host hears the gesture end, once.
    const struct { juce::Component* (*knob) (ToviAudioProcessorEditor&); int index; juce::Point<float> offset; } cases[] {
        { [] (ToviAudioProcessorEditor& e) -> juce::Component* { return &e.sizeKnob; }, 2, {} },
        { [] (ToviAudioProcessorEditor& e) -> juce::Component* { return &e.panKnob; }, 0, { 0.0f, 60.0f } },
        { [] (ToviAudioProcessorEditor& e) -> juce::Component* { return &e.panKnob; }, 0, { 0.0f, -140.0f } },  // the thumb
    };

    for (const auto& c : cases)
    {
        if (world.editor == nullptr)
        {
            editor = &world.open();
            mouse = &world.show();
        }

        GestureLog heard (world.processor);
        pressAndDragUp (*c.knob (*editor), 20.0f, c.offset);
        ASSERT_EQ (std::vector<std::string> { "begin " + std::to_string (c.index) }, heard.lines);

        world.close();
        EXPECT_EQ ((std::vector<std::string> { "begin " + std::to_string (c.index), "end " + std::to_string (c.index) }), heard.lines);

        // JUCE no longer believes the button held: the next window's first press is a press.
        EXPECT_FALSE (juce::Desktop::getInstance().getMainMouseSource().isDragging());
        releaseTheButtonElsewhere();
    }
}

TEST_F (EditorMouse, ClosingTheEditorWhileTheSwitchIsHeldDoesNotToggleIt)
{
    mouse->press (world.centreOf (editor->panLockButton));
    ASSERT_TRUE (editor->panLockButton.isDown);

    world.close();
    EXPECT_TRUE (world.processor.panLock.load());
    EXPECT_FALSE (juce::Desktop::getInstance().getMainMouseSource().isDragging());
    releaseTheButtonElsewhere();
}

TEST_F (EditorMouse, ClosingTheEditorWhileMonoIsHeldStopsMonoListening)
{
    mouse->press (world.centreOf (editor->monoButton) - juce::Point<float> (0.0f, 10.0f));
    ASSERT_TRUE (world.processor.monoListen.load());

    world.close();
    EXPECT_FALSE (world.processor.monoListen.load());
    releaseTheButtonElsewhere();
}

TEST_F (EditorMouse, TheBrowserOpensOverTheEditor)
{
    mouse->click (world.centreOf (editor->presetController.view.presetBar));
    auto& view = editor->presetController.view;
    ASSERT_TRUE (view.isOpen());
    EXPECT_EQ (editor, view.getParentComponent());
    EXPECT_EQ (juce::Rectangle<int> (278, 5, 322, 325), view.getBounds());
    EXPECT_EQ (editor->getLocalBounds(), view.backdrop.getBounds());

    // The editor's polls go on below it.
    world.processor.getParameters()[2]->setValueNotifyingHost (0.9f);
    editor->timerCallback();
    EXPECT_EQ (0.9f, editor->sizeKnob.getValue());

    writePng (world.snapshot (1.0f), "screenshots/editor-browser.png");
    writePng (world.snapshot (2.0f), "screenshots/editor-browser-200.png");

    // A click beside the browser closes it.
    mouse->click (world.inWindow ({ 100.0f, 300.0f }));
    EXPECT_FALSE (view.isOpen());
}

// A click that reaches the process while the editor paints (JUCE's painting waits for the X
// server after each frame, and takes whatever events arrived meanwhile into Xlib's queue) is
// handled at the editor's next poll, with nothing else arriving: a user's click is not left
// waiting until the pointer moves again. Real X input, and the message loop alone as a host runs
// it.
TEST_F (EditorMouse, AClickThatArrivesWhileAFramePaintsIsHandledWithoutAnotherEvent)
{
    ASSERT_FALSE (editor->zoom.list.isVisible());
    const auto target = editor->zoom.button.localPointToGlobal (editor->zoom.button.getLocalBounds().getCentre());

    auto* input = XOpenDisplay (nullptr);
    ASSERT_NE (nullptr, input);
    XTestFakeMotionEvent (input, -1, target.x, target.y, CurrentTime);
    XTestFakeButtonEvent (input, 1, True, CurrentTime);
    XTestFakeButtonEvent (input, 1, False, CurrentTime);
    XSync (input, False);
    XCloseDisplay (input);

    ASSERT_GE (takeXEventsIntoXlibsQueue(), 2) << "the click never reached the editor's connection";

    for (const auto end = juce::Time::getMillisecondCounter() + 2000;
         ! editor->zoom.list.isVisible() && juce::Time::getMillisecondCounter() < end;)
        juce::dispatchNextMessageOnSystemQueue (false);

    EXPECT_TRUE (editor->zoom.list.isVisible()) << "the click on the zoom button was left in Xlib's queue";
}

// In a host's window the keyboard focus comes and goes with the window system's (a window manager
// may move it out of the plug-in's window and back on every click), and each time it comes back
// JUCE hands it to the component that had it last. So nothing but the save panel's name field
// may take it, or the name field loses it to a list the user once clicked.
TEST_F (EditorMouse, OnlyTheSavePanelsNameFieldTakesTheKeyboard)
{
    mouse->click (world.centreOf (editor->presetController.view.presetBar));
    auto& view = editor->presetController.view;
    ASSERT_TRUE (view.isOpen());
    mouse->click (world.centreOf (view.buttonPanel.saveAsButton));
    ASSERT_TRUE (view.savePanel.isShowing());

    std::vector<juce::Component*> takers;
    const std::function<void (juce::Component&)> collect = [&] (juce::Component& c)
    {
        if (c.getWantsKeyboardFocus())
            takers.push_back (&c);
        for (auto* child : c.getChildren())
            collect (*child);
    };

    collect (*world.window);
    collect (editor->zoom.list);    // the zoom menu, shown in a window of its own

    EXPECT_EQ (std::vector<juce::Component*> { &view.savePanel.textInput }, takers);
    EXPECT_TRUE (view.savePanel.textInput.hasKeyboardFocus (false));
}
