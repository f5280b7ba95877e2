#pragma once

#include <cstdint>

// Milliseconds since 1970-01-01 from the wall clock. Cheap and lock-free, so the audio thread may
// call it once per block.
int64_t wallClockMilliseconds() noexcept;
