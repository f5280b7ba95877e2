/*
 * Converts gettimeofday's seconds and microseconds to whole milliseconds since the epoch.
 */
#include "platform/WallClock.h"

#include <sys/time.h>

int64_t wallClockMilliseconds() noexcept
{
    timeval now {};
    gettimeofday (&now, nullptr);
    return (int64_t) now.tv_sec * 1000 + (int64_t) now.tv_usec / 1000;
}
