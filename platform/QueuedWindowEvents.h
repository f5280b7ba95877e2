#pragma once

// JUCE's message loop on Linux reads its X connection only when the connection's socket has new
// data. Events that Xlib has already taken off the socket while it waited for the reply to some
// request stay in Xlib's queue until the next event happens to arrive: JUCE's painting waits for
// the X server after each frame, and JUCE's XEmbed host calls XSync after every message it sends.
// A click that comes in while the editor paints is then handled only when the pointer next moves,
// and a window created or resized meanwhile is not taken in by its host window until then.
//
// Looks for events waiting in the queue of this process's JUCE X connection (reading in what has
// arrived) and, when there are some, sends the connection a harmless event of its own (to JUCE's
// message window, which JUCE ignores), so JUCE's loop wakes up and handles the whole queue.
// Returns whether it found any. Does nothing without a JUCE X connection, or off Linux. Message
// thread only.
bool wakeForQueuedWindowEvents();
