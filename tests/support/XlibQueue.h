#pragma once

// Does on this process's JUCE X connection what JUCE's painting does after each frame: a round
// trip to the X server, which takes every event that has reached the connection off its socket
// into Xlib's queue, where JUCE's message loop does not look by itself. Returns how many events
// the queue then holds (0 without a JUCE X connection).
int takeXEventsIntoXlibsQueue();
