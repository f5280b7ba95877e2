#pragma once

// JUCE's message loop on Linux reads its X connection only when the connection's socket has new
// data. Events that Xlib has already taken off the socket, while it waited for the reply to some
// request (JUCE's XEmbed host, for one, calls XSync after every message it sends), stay in Xlib's
// queue until the next event happens to arrive. A host with a window manager, a pointer and
// repainting windows gets such an event soon; a test on a bare X server may never get one, and
// then a window that was created or resized meanwhile is never taken in by its host window.
//
// Looks for events waiting in the queue of this process's JUCE X connection (reading in what has
// arrived) and, when there are some, sends the connection a harmless event of its own (to JUCE's
// message window, which JUCE ignores), so JUCE's loop wakes up and handles the whole queue.
// Returns whether it found any. Does nothing without a JUCE X connection.
bool wakeJuceForQueuedXEvents();
