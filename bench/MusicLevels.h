#pragma once

#include <algorithm>
#include <random>

// A peak level per poll, in dB, as music gives it: a jump up on a transient (one poll in four, to
// somewhere between -40 and 0 dB), a steady fall between them down to -100 dB; never the same
// sequence twice in a row.
class MusicLevels
{
public:
    MusicLevels (float fallPerPollDb, unsigned seed) : fallDb (fallPerPollDb), random (seed) {}

    float nextDb()
    {
        level = std::max (level - fallDb, -100.0f);
        if (chance (random) < 0.25f)
            level = std::max (level, loudness (random));
        return level;
    }

private:
    float fallDb;
    std::mt19937 random;
    std::uniform_real_distribution<float> chance { 0.0f, 1.0f };
    std::uniform_real_distribution<float> loudness { -40.0f, 0.0f };
    float level = -100.0f;
};
