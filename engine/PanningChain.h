#pragma once

#include "common/RampedValue.h"
#include "engine/CorrelationGlide.h"
#include "engine/CrossoverSection.h"
#include "engine/FractionalDelayLine.h"
#include "engine/InstructionSets.h"
#include "engine/Parameters.h"
#include "engine/ShelfCorner.h"
#include "engine/ShelfFilter.h"

#include <algorithm>
#include <atomic>
#include <limits>

// The sound of the product. Each channel is split at the crossover; the low band passes
// untouched; the high band of the side away from the source is delayed by up to 2 ms and darkened
// by a high shelf. Controls glide sample by sample, and every filter follows the gliding values.
//
// Both channels run side by side in SIMD lanes: one crossover section holds the low-pass and the
// high-pass of both channels, one shelf filter both shelves. Nothing in the per-sample path
// branches on the audio; where a value decides something (the shelf's flush of tiny outputs, the
// correlation's silence test and glide restart) the choice is a bit mask.
//
// Everything is allocated at construction; prepare() and process() never allocate, lock or block.
class PanningChain
{
public:
    // Discards all audio history and snaps every control to `controls` without a glide. Rates
    // below 44100 Hz are processed as if they were 44100 Hz.
    void prepare (double hostSampleRate, const ControlValues& controls) noexcept;

    // Gives the control smoothers new targets; called once per block, before process().
    void setTargets (const ControlValues& controls) noexcept;

    // Jumps every control smoother to `controls`, so the next sample uses them without a glide.
    void snapControls (const ControlValues& controls) noexcept;

    // Processes one block. The inputs may alias the outputs; for a mono source pass the same
    // pointer for both inputs. Updates `correlation` from every output sample pair.
    //
    // A block whose input holds infinities or NaNs leaves non-finite values in the filters, which
    // would silence every later block. After each block the chain checks its filter states; when
    // one is no longer finite it forgets its audio history and replaces the block's non-finite
    // output samples with silence, so the next block sounds normal again.
    //
    // Runs the version of the audio path chosen at load (engine/InstructionSets.h).
    void process (const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                  int numSamples, const std::atomic<bool>& monoListen) noexcept;

    // process() in the given version of the audio path; a version this processor cannot run
    // falls back to the baseline version.
    void processWith (InstructionSet version, const float* inLeft, const float* inRight, float* outLeft,
                      float* outRight, int numSamples, const std::atomic<bool>& monoListen) noexcept;

    double sampleRate = 44100.0;

    RampedValue panSmoother;          // plain Pan value
    RampedValue sizeSmoother;         // largest far-side delay in ms
    RampedValue rolloffSmoother;      // plain Rolloff value
    RampedValue crossoverSmoother;    // crossover frequency in Hz
    RampedValue correlationSmoother;  // output correlation, -1 to +1
    float correlation = 0.0f;         // the smoothed correlation after the last processed sample

    // The far side's delays, left and right.
    FractionalDelayLine delays;

    // Lane 0 the left shelf, lane 1 the right shelf (lanes 2 and 3 idle).
    ShelfFilter shelves;

    // Lanes: low-pass left, low-pass right, high-pass left, high-pass right. The first section
    // does the work of the first low-pass and high-pass sections, the second of the second ones.
    CrossoverSection crossover1 { CrossoverSection::Type::lowAndHigh };
    CrossoverSection crossover2 { CrossoverSection::Type::lowAndHigh };

private:
    // What the filters need for one sample, derived from the smoothed controls.
    struct SampleSettings
    {
        Float4 crossoverC1 {}, crossoverC2 {}, crossoverGains {};
        ShelfFilter::LaneCoefficients shelves;
        FractionalDelayLine::Taps delayTaps;            // delays of the high band, per side

        void setCrossover (const SampleSettings& other) noexcept
        {
            crossoverC1 = other.crossoverC1;
            crossoverC2 = other.crossoverC2;
            crossoverGains = other.crossoverGains;
        }
    };

    // Samples are processed in chunks: first the settings of every sample of the chunk (the
    // transcendental functions, independent from sample to sample), then the audio through the
    // filters. Keeping the two apart lets the processor overlap the expensive maths.
    static constexpr int chunkSize = 32;
    static_assert (chunkSize % 4 == 0, "the settings stages work on four samples at once");

    // The smoothed controls of every sample of a chunk.
    struct ChunkControls
    {
        float pan[chunkSize], largestDelayMs[chunkSize], rolloff[chunkSize], crossoverHz[chunkSize];
    };

    // Advances the smoothers over `numSamples` samples and fills `settings` for each. Returns
    // false when the controls are still, in which case only settings[0] is filled and holds for
    // every sample.
    bool computeSettings (SampleSettings* settings, int numSamples) noexcept;

    // The stages of computeSettings, each for every sample of a chunk, rounded up to a multiple
    // of four samples (the controls past the end repeat the last sample's).
    void computeCrossoverSettings (const float* crossoverHz, SampleSettings* settings, int numSamples) const noexcept;
    void computeShelfSettings (const float* pan, const float* rolloff, bool rolloffMoves, SampleSettings* settings,
                               int numSamples) noexcept;
    void computeDelaySettings (const float* pan, const float* largestDelayMs, SampleSettings* settings,
                               int numSamples) const noexcept;

    // Runs the audio of one chunk through the filters. With `moving` each sample has its own
    // settings; otherwise settings[0] holds for the whole chunk. Alongside, the correlation
    // glides over the sample correlations of the chunk before.
    template <bool moving>
    void renderChunk (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int numSamples,
                      const SampleSettings* settings, const std::atomic<bool>& monoListen,
                      const float* earlierCorrelations, int numEarlierCorrelations) noexcept;

    // Glides the correlation over the given sample correlations.
    void glideCorrelation (const float* sampleCorrelations, int numSamples) noexcept;

    // process() compiled for each instruction set, and what they compile.
    void processBaseline (const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                          int numSamples, const std::atomic<bool>& monoListen) noexcept;
    void processX86_64_v3 (const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                           int numSamples, const std::atomic<bool>& monoListen) noexcept;
    void processChunks (const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                        int numSamples, const std::atomic<bool>& monoListen) noexcept;

    bool stateIsFinite() const noexcept;

    // Clears what prepare() clears of the audio history, without touching the controls.
    void clearAudioHistory() noexcept;

    // The settings for the controls they were last computed for, so that still controls cost
    // nothing and a moving control only recomputes what depends on it.
    SampleSettings lastSettings;
    float lastPan = 0.0f, lastLargestDelayMs = 0.0f, lastRolloff = 0.0f, lastCrossoverHz = 0.0f;
    bool lastSettingsValid = false;
    ShelfCorner shelfCorner;
    int32_t correlationSteps = 4410;
};

// How far the source sits to each side: off centre exactly one of the two is non-zero.
struct SideAmounts
{
    double left = 0.0;
    double right = 0.0;

    static SideAmounts forPan (float pan) noexcept
    {
        if (pan > 0.5f)
            return { 0.0, 2.0 * ((double) pan - 0.5) };

        if (pan < 0.5f)
            return { 1.0 - 2.0 * (double) pan, 0.0 };

        return {};
    }
};

// Correlation of one pair of output samples: +1 equal, -1 opposite, 0 when either side is silent.
// Two silent samples give 0 / (smallest normal double) = 0 without a test; any other pair has an
// energy far above that smallest value, which the max() then leaves alone.
inline float sampleCorrelation (float left, float right) noexcept
{
    const double l = left, r = right;
    const double energy = std::max (l * l + r * r, std::numeric_limits<double>::min());
    return (float) (2.0 * l * r / energy);
}
