#pragma once

// What the benchmarks feed the plug-in: blocks of stereo white noise as a host delivers them, and
// the control settings of the steady and automation cases.

#include "tests/support/ReferenceChain.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace bench
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    // Pan, Rolloff, Size, Crossover Freq of the steady case.
    constexpr ReferenceChain::Controls steadyControls { 0.8f, 0.7f, 0.9f, 0.4f };

    // Control settings for the automation case: every block all four controls get new targets, so
    // their glides never settle.
    inline ReferenceChain::Controls automationControls (int64_t block)
    {
        const auto phase = (float) (block % 64) / 64.0f;
        return { phase, 1.0f - phase, 0.25f + 0.5f * phase, 0.9f - 0.8f * phase };
    }

    // Stereo white noise, one block at a time.
    //
    // A host hands a plug-in audio that does not repeat. The noise comes from a buffer of a little
    // more than 300 blocks whose length is not a multiple of the block size, so no two blocks of a
    // run are alike and a branch that depends on the audio cannot be learnt by the processor's
    // branch predictor. A repeating feed hands out the same block every time instead: the
    // processor then learns such branches, and the gap between the two shows them.
    class AudioFeed
    {
    public:
        enum class Kind { noise, repeatingBlock };

        explicit AudioFeed (Kind kind)
            : length (kind == Kind::noise ? 301 * blockSize + 89 : blockSize),
              left ((size_t) length), right ((size_t) length)
        {
            std::mt19937 rng (1);
            std::uniform_real_distribution<float> noise (-0.5f, 0.5f);
            for (int n = 0; n < length; ++n)
            {
                left[(size_t) n] = noise (rng);
                right[(size_t) n] = noise (rng);
            }
        }

        // Copies the next `numFrames` frames into the two channels.
        void next (float* outLeft, float* outRight, int numFrames)
        {
            while (numFrames > 0)
            {
                const int n = std::min (numFrames, length - position);
                std::copy_n (left.data() + position, n, outLeft);
                std::copy_n (right.data() + position, n, outRight);
                outLeft += n;
                outRight += n;
                numFrames -= n;
                position = (position + n) % length;
            }
        }

    private:
        const int length;
        std::vector<float> left, right;
        int position = 0;
    };
}
