#pragma once

// JUCE's own step of its message loop (juce_linux_Messaging.cpp), which it does not declare in a
// header: handles the next pending message, or returns false when there is none and
// `returnIfNoPendingMessages` is set. Tests that run no loop of their own pump messages with it.
namespace juce { bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages); }
