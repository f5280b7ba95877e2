#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

// What the LV2 UI asks of its host (an edit's start and end on a control port, a new window
// size in the host's units), kept in order until the host's UI thread comes by to make the calls: LV2 lets a UI call
// its host only from that thread, and the editor runs on JUCE's own message thread where the host
// does not drive it.
//
// Threads: added to on JUCE's message thread, taken on the host's UI thread; the two are the same
// thread where the host drives the UI. Neither is the audio thread.
class Lv2HostRequests
{
public:
    struct Request
    {
        enum class Kind { beginEdit, endEdit, resize };

        Kind kind;
        uint32_t port = 0;          // beginEdit, endEdit
        int width = 0, height = 0;  // resize, in the host's units (Lv2Ui::inHostUnits)
    };

    void add (const Request& request)
    {
        const std::lock_guard<std::mutex> hold (lock);
        requests.push_back (request);
    }

    // Every request added since the last take, oldest first.
    std::vector<Request> take()
    {
        std::vector<Request> taken;
        const std::lock_guard<std::mutex> hold (lock);
        taken.swap (requests);
        return taken;
    }

private:
    std::mutex lock;
    std::vector<Request> requests;
};
