#pragma once

// A plain reference of the per-sample panning chain, written straight from the formulas, with no
// caching: every filter coefficient is recomputed for every sample (four tangents, one sine and
// cosine, the shelf square roots) and the correlation uses sin(2 atan(l / r)). The tests compare
// the product's chain against it; the benchmark measures how much faster the product is.
//
// It only shares the RampedValue glide with the product, which has tests of its own.

#include "common/RampedValue.h"

#include <algorithm>
#include <cmath>
#include <vector>

class ReferenceChain
{
public:
    struct Controls { float pan, rolloff, size, crossover; };

    void prepare (double hostRate, Controls c)
    {
        fs = std::max (44100.0, hostRate);
        for (auto& line : delay) { line.assign (32000, 0.0f); }
        writeIndex[0] = writeIndex[1] = 0;
        for (auto& s : sections) s = Section {};
        for (auto& s : shelves) s = Shelf {};
        snap (c);
        correlationSmoother = RampedValue {};
        correlationSmoother.stepsToTarget = 256;
        correlation = 0.0f;
    }

    void snap (Controls c)
    {
        pan.reset (c.pan);
        size.reset (2.0f * c.size * c.size);
        rolloff.reset (c.rolloff);
        crossover.reset (50.0f + 1000.0f * c.crossover * c.crossover);
    }

    void setTargets (Controls c)
    {
        const float s = c.size * c.size;
        pan.setTarget (c.pan, (int) ((0.3 * s + 0.2) * fs * 0.5));
        size.setTarget (2.0f * s, (int) ((0.3 * s + 0.2) * fs));
        rolloff.setTarget (c.rolloff, (int) (0.05 * fs));
        crossover.setTarget (50.0f + 1000.0f * c.crossover * c.crossover, (int) (0.05 * fs));
    }

    void process (const float* inL, const float* inR, float* outL, float* outR, int n, bool mono)
    {
        for (int i = 0; i < n; ++i)
        {
            const float p = pan.next(), S = size.next(), r = rolloff.next(), fc = crossover.next();

            const float k = 0.975f * r;
            const float fShelf = (1.0f - r) * (1.0f - r) * 10070.0f + 430.0f;
            double right = 0.0, left = 0.0;
            if (p > 0.5f) right = 2.0 * ((double) p - 0.5);
            if (p < 0.5f) left = 1.0 - 2.0 * (double) p;

            const float xL = inL[i], xR = inR[i];

            const double w0 = 2.0 * M_PI * (double) std::max (fShelf, 2.0f) / fs;
            const double sinW0 = std::sin (w0), cosW0 = std::cos (w0);
            shelves[0].set (sinW0, cosW0, (float) (1.0 - right * (double) k));
            shelves[1].set (sinW0, cosW0, (float) (1.0 - left * (double) k));

            for (int s = 0; s < 4; ++s)
                sections[s].set (fc, (float) fs, s < 2);

            float lowL = sections[1].run (0, sections[0].run (0, xL));
            float lowR = sections[1].run (1, sections[0].run (1, xR));
            float highL = sections[3].run (0, sections[2].run (0, xL));
            float highR = sections[3].run (1, sections[2].run (1, xR));

            const float hL = delayed (0, highL, (double) ((float) right * (float) right * S));
            const float hR = delayed (1, highR, (double) ((float) left * (float) left * S));

            float yL = lowL + shelves[0].run (hL);
            float yR = lowR + shelves[1].run (hR);

            if (mono)
                yL = yR = (yL + yR) * 0.5f;

            outL[i] = yL;
            outR[i] = yR;

            double ratio = (double) yL / (double) yR;
            if (std::isnan (ratio)) ratio = 0.0;
            correlationSmoother.setTarget ((float) std::sin (2.0 * std::atan (ratio)), (int) (0.1 * fs));
            correlation = correlationSmoother.next();
        }
    }

    float correlation = 0.0f;

private:
    struct Section
    {
        float c1 = 0, c2 = 0, g = 0, m1 = 0;
        float s1[2] {}, s2[2] {};

        void set (float fc, float rate, bool lowpass)
        {
            const float pi = (float) M_PI;
            // The single-precision tangent, rounded once from double precision: the float nearest
            // to the true value. At the lowest cutoffs the poles sit so close to z = 1 that one
            // unit in the last place of K moves the output by 1e-5, and the library's float
            // tangent is off by one unit for about one argument in four thousand.
            const float K = (float) std::tan ((double) (pi * fc / rate));
            const float root2 = 2.0f * std::sin (3.0f * pi / 4.0f);
            const float D = K * K + root2 * K + 1.0f;
            c1 = 2.0f * (1.0f - K * K) / D;
            c2 = -(K * K - root2 * K + 1.0f) / D;
            g = lowpass ? K * K / D : 1.0f / D;
            m1 = lowpass ? 2.0f : -2.0f;
        }

        float run (int lane, float x)
        {
            const float w = x + c1 * s1[lane] + c2 * s2[lane];
            const float y = g * (w + m1 * s1[lane] + s2[lane]);
            s2[lane] = s1[lane];
            s1[lane] = w;
            return y;
        }
    };

    struct Shelf
    {
        float b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;

        void set (double sinW0, double cosW0, float G)
        {
            const double A = (double) std::sqrt (G);   // single-precision root, double arithmetic
            const double alpha = sinW0;
            const double a0 = (A + 1) - (A - 1) * cosW0 + 2 * std::sqrt ((double) A) * alpha;
            b0 = (float) (A * ((A + 1) + (A - 1) * cosW0 + 2 * std::sqrt ((double) A) * alpha) / a0);
            b1 = (float) (-2 * A * ((A - 1) + (A + 1) * cosW0) / a0);
            b2 = (float) (A * ((A + 1) + (A - 1) * cosW0 - 2 * std::sqrt ((double) A) * alpha) / a0);
            a1 = (float) (2 * ((A - 1) - (A + 1) * cosW0) / a0);
            a2 = (float) (((A + 1) - (A - 1) * cosW0 - 2 * std::sqrt ((double) A) * alpha) / a0);
        }

        float run (float x)
        {
            float y = b0 * x + z1;
            if (y >= -1e-8f && y <= 1e-8f) y = 0.0f;
            z1 = b1 * x - a1 * y + z2;
            z2 = b2 * x - a2 * y;
            return y;
        }
    };

    float delayed (int line, float x, double delayMs)
    {
        auto& buffer = delay[line];
        const int capacity = (int) buffer.size();
        int& w = writeIndex[line];
        float out = x;
        buffer[(size_t) w] = x;

        if (delayMs != 0.0)
        {
            const double d = delayMs * 0.001 * fs;
            const double pos = std::fmod ((double) w - d + capacity, (double) capacity);
            const int i0 = (int) std::floor (pos);
            const int i1 = (int) std::fmod (pos + 1.0, (double) capacity);
            const float frac = (float) (pos - i0);
            out = (1.0f - frac) * buffer[(size_t) i0] + frac * buffer[(size_t) i1];
        }

        w = (w + 1) % capacity;
        return out;
    }

    double fs = 44100.0;
    RampedValue pan, size, rolloff, crossover, correlationSmoother;
    std::vector<float> delay[2];
    int writeIndex[2] {};
    Section sections[4];   // lowpass1, lowpass2, highpass1, highpass2
    Shelf shelves[2];      // left, right
};
