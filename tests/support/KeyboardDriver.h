#pragma once

#include "tests/support/MouseDriver.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

// Sends key presses to the window (peer) that holds `top` through ComponentPeer's entry point, as
// the operating system would: they reach the component that has the keyboard focus, or the window
// itself when none has.
class KeyboardDriver
{
public:
    explicit KeyboardDriver (juce::Component& topLevel) : top (topLevel) {}

    // One key, for example juce::KeyPress (juce::KeyPress::returnKey).
    bool press (const juce::KeyPress& key)
    {
        auto* peer = top.getPeer();
        if (peer == nullptr)
        {
            ADD_FAILURE() << "the component is not in a window";
            return false;
        }

        const auto used = peer->handleKeyPress (key);
        pumpMessages();
        return used;
    }

    // Types `text` character by character.
    void type (const juce::String& text)
    {
        for (auto p = text.getCharPointer(); ! p.isEmpty();)
        {
            const auto c = p.getAndAdvance();
            press (juce::KeyPress ((int) c, juce::ModifierKeys(), c));
        }
    }

private:
    juce::Component& top;
};
