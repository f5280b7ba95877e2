#pragma once

#include "engine/CrossoverSection.h"
#include "engine/FractionalDelayLine.h"
#include "engine/Parameters.h"
#include "common/RampedValue.h"
#include "engine/ShelfCorner.h"
#include "engine/ShelfFilter.h"

#include <atomic>

// The sound of the product. Each channel is split at the crossover; the low band passes
// untouched; the high band of the side away from the source is delayed by up to 2 ms and darkened
// by a high shelf. Controls glide sample by sample, and every filter follows the gliding values.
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
    void process (const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                  int numSamples, const std::atomic<bool>& monoListen) noexcept;

    double sampleRate = 44100.0;

    RampedValue panSmoother;          // plain Pan value
    RampedValue sizeSmoother;         // largest far-side delay in ms
    RampedValue rolloffSmoother;      // plain Rolloff value
    RampedValue crossoverSmoother;    // crossover frequency in Hz
    RampedValue correlationSmoother;  // output correlation, -1 to +1
    float correlation = 0.0f;         // the smoothed correlation after the last processed sample

    FractionalDelayLine leftDelay, rightDelay;
    ShelfFilter leftShelf, rightShelf;
    CrossoverSection lowpass1 { CrossoverSection::Type::lowpass };
    CrossoverSection lowpass2 { CrossoverSection::Type::lowpass };
    CrossoverSection highpass1 { CrossoverSection::Type::highpass };
    CrossoverSection highpass2 { CrossoverSection::Type::highpass };

private:
    // What the filters need for one sample, derived from the smoothed controls.
    struct SampleSettings
    {
        CrossoverCoefficients crossover;
        ShelfCoefficients leftShelf, rightShelf;
        double leftDelayMs = 0.0, rightDelayMs = 0.0;   // delays of the high band, per side
    };

    // Samples are processed in chunks: first the settings of every sample of the chunk (the
    // transcendental functions, independent from sample to sample), then the audio through the
    // filters. Keeping the two apart lets the processor overlap the expensive maths.
    static constexpr int chunkSize = 32;

    // Advances the smoothers over `numSamples` samples and fills `settings` for each. Returns
    // false when the controls are still, in which case only settings[0] is filled and holds for
    // every sample.
    bool computeSettings (SampleSettings* settings, int numSamples) noexcept;
    void updateSettings (SampleSettings& settings, float pan, float largestDelayMs, float rolloff, float crossoverHz) noexcept;

    void renderChunk (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int numSamples,
                      const SampleSettings* settings, int settingsStride, const std::atomic<bool>& monoListen) noexcept;

    void updateCorrelation (float outLeft, float outRight) noexcept;

    // The settings for the controls they were last computed for, so that still controls cost
    // nothing and a moving control only recomputes what depends on it.
    SampleSettings lastSettings;
    float lastPan = 0.0f, lastLargestDelayMs = 0.0f, lastRolloff = 0.0f, lastCrossoverHz = 0.0f;
    bool lastSettingsValid = false;
    ShelfCorner shelfCorner;
    bool freshCorner = true;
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
inline float sampleCorrelation (float left, float right) noexcept
{
    const double l = left, r = right;
    const double energy = l * l + r * r;
    return energy > 0.0 ? (float) (2.0 * l * r / energy) : 0.0f;
}
