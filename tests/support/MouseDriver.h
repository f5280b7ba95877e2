#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include "tests/support/MessageLoop.h"

// Puts a component into a real window of its own on the (virtual) display for the life of the
// object, so mouse input can reach it through JUCE's own dispatch.
class DesktopWindow
{
public:
    explicit DesktopWindow (juce::Component& c) : component (c)
    {
        component.setVisible (true);
        component.addToDesktop (juce::ComponentPeer::windowHasDropShadow);
        pumpMessages (50);
    }

    ~DesktopWindow()
    {
        if (component.isOnDesktop())
            component.removeFromDesktop();
        pumpMessages();
    }

private:
    juce::Component& component;

    JUCE_DECLARE_NON_COPYABLE (DesktopWindow)
};

// Sends mouse events to the window (peer) that holds `top` through ComponentPeer's entry points,
// as the operating system would: hit tests, mouse capture, drags, double-click detection and the
// modifier keys all go through JUCE. Positions are in `top`'s coordinates.
class MouseDriver
{
public:
    explicit MouseDriver (juce::Component& topLevel) : top (topLevel) {}

    void move (juce::Point<float> p, juce::ModifierKeys mods = {})     { send (p, mods.withoutMouseButtons()); }
    void press (juce::Point<float> p, juce::ModifierKeys mods = {})    { send (p, withLeftButton (mods)); }
    void drag (juce::Point<float> p, juce::ModifierKeys mods = {})     { send (p, withLeftButton (mods)); }
    void release (juce::Point<float> p, juce::ModifierKeys mods = {})  { send (p, mods.withoutMouseButtons()); }

    // The right (context-menu) button pressed, dragged with, and released.
    void rightPress (juce::Point<float> p)  { send (p, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)); }
    void rightDrag (juce::Point<float> p)   { send (p, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)); }

    void rightClick (juce::Point<float> p)
    {
        waitPastDoubleClickInterval();
        move (p);
        rightPress (p);
        release (p);
    }

    // A single click: it starts after the double-click interval, so it never joins the click
    // before it.
    void click (juce::Point<float> p, juce::ModifierKeys mods = {})
    {
        waitPastDoubleClickInterval();
        move (p, mods);
        press (p, mods);
        release (p, mods);
    }

    // Two clicks within the double-click interval: JUCE sends mouseDown, mouseUp, mouseDown,
    // mouseUp and then mouseDoubleClick.
    void doubleClick (juce::Point<float> p, juce::ModifierKeys mods = {})
    {
        waitPastDoubleClickInterval();
        move (p, mods);
        press (p, mods);
        release (p, mods);
        press (p, mods);
        release (p, mods);
    }

    // Lets the event clock run past the double-click interval, so the next press starts a new
    // click count.
    void waitPastDoubleClickInterval()
    {
        clock() += juce::MouseEvent::getDoubleClickTimeout() + 100;
    }

    // A wheel turn of deltaY (JUCE's units: 1.0 is a large step) at p.
    void wheel (juce::Point<float> p, float deltaY, juce::ModifierKeys mods = {})
    {
        move (p, mods);
        juce::ModifierKeys::currentModifiers = mods.withoutMouseButtons();
        juce::MouseWheelDetails details;
        details.deltaX = 0.0f;
        details.deltaY = deltaY;
        details.isReversed = false;
        details.isSmooth = false;
        details.isInertial = false;
        if (auto* peer = top.getPeer())
            peer->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, toPeer (p), nextTime(), details);
        pumpMessages();
    }

private:
    static juce::ModifierKeys withLeftButton (juce::ModifierKeys mods)
    {
        return mods.withFlags (juce::ModifierKeys::leftButtonModifier);
    }

    juce::Point<float> toPeer (juce::Point<float> p) const
    {
        auto* peer = top.getPeer();
        jassert (peer != nullptr);
        // The peer works in its own (unscaled) pixels; map through the desktop scale factor.
        return peer->globalToLocal (top.localPointToGlobal (p)
                                        * juce::Desktop::getInstance().getGlobalScaleFactor());
    }

    void send (juce::Point<float> p, juce::ModifierKeys mods)
    {
        auto* peer = top.getPeer();
        if (peer == nullptr)
        {
            ADD_FAILURE_AT (__FILE__, __LINE__);
            return;
        }
        juce::ModifierKeys::currentModifiers = mods;
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, toPeer (p), mods,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                nextTime());
        pumpMessages();
    }

    // Event times 10 ms apart. One clock for every driver in the process, so the times JUCE sees
    // never run backwards, even across tests.
    static juce::int64& clock()
    {
        static juce::int64 time = juce::Time::currentTimeMillis();
        return time;
    }

    static juce::int64 nextTime() { return clock() += 10; }

    juce::Component& top;
};
