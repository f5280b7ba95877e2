#pragma once

// Small, independent signal tools for the DSP tests: impulse responses, a direct DFT, and a
// double-precision Linkwitz-Riley crossover in direct form I to compute expected bands from the
// textbook formulas rather than from the product's code.

#include <cmath>
#include <complex>
#include <cstddef>
#include <vector>

namespace signals
{
    using Signal = std::vector<float>;

    inline Signal impulse (size_t length, size_t at = 0, float height = 1.0f)
    {
        Signal s (length, 0.0f);
        s[at] = height;
        return s;
    }

    inline Signal sine (size_t length, double frequencyHz, double sampleRate, float amplitude = 0.5f)
    {
        Signal s (length);
        for (size_t i = 0; i < length; ++i)
            s[i] = amplitude * (float) std::sin (2.0 * M_PI * frequencyHz * (double) i / sampleRate);
        return s;
    }

    // One bin of the discrete-time Fourier transform of x at `frequencyHz`.
    inline std::complex<double> dtft (const Signal& x, double frequencyHz, double sampleRate)
    {
        std::complex<double> sum = 0.0;
        const double w = -2.0 * M_PI * frequencyHz / sampleRate;
        for (size_t n = 0; n < x.size(); ++n)
            sum += (double) x[n] * std::polar (1.0, w * (double) n);
        return sum;
    }

    inline double magnitudeDb (const Signal& x, double frequencyHz, double sampleRate)
    {
        return 20.0 * std::log10 (std::abs (dtft (x, frequencyHz, sampleRate)));
    }

    inline Signal difference (const Signal& a, const Signal& b)
    {
        Signal d (a.size());
        for (size_t i = 0; i < a.size(); ++i)
            d[i] = a[i] - b[i];
        return d;
    }

    inline float maxAbsDifference (const Signal& a, const Signal& b)
    {
        float worst = 0.0f;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            worst = std::max (worst, std::abs (a[i] - b[i]));
        return worst;
    }

    // The lag (in samples, 0..maxLag) at which `delayed` best matches `reference`.
    inline int bestLag (const Signal& delayed, const Signal& reference, int maxLag)
    {
        int best = 0;
        double bestScore = -1.0;
        for (int lag = 0; lag <= maxLag; ++lag)
        {
            double score = 0.0;
            for (size_t n = (size_t) lag; n < delayed.size(); ++n)
                score += (double) delayed[n] * (double) reference[n - (size_t) lag];
            if (std::abs (score) > bestScore)
            {
                bestScore = std::abs (score);
                best = lag;
            }
        }
        return best;
    }

    // Fourth-order Linkwitz-Riley band of x: two identical second-order Butterworth sections
    // (bilinear transform with prewarping), in double precision.
    inline Signal linkwitzRiley (const Signal& x, double cutoffHz, double sampleRate, bool lowpass)
    {
        const double K = std::tan (M_PI * cutoffHz / sampleRate);
        const double norm = 1.0 / (1.0 + std::sqrt (2.0) * K + K * K);
        const double b0 = lowpass ? K * K * norm : norm;
        const double b1 = lowpass ? 2.0 * b0 : -2.0 * b0;
        const double b2 = b0;
        const double a1 = 2.0 * (K * K - 1.0) * norm;
        const double a2 = (1.0 - std::sqrt (2.0) * K + K * K) * norm;

        std::vector<double> y (x.begin(), x.end());
        for (int stage = 0; stage < 2; ++stage)
        {
            double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
            for (auto& sample : y)
            {
                const double in = sample;
                const double out = b0 * in + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
                x2 = x1; x1 = in; y2 = y1; y1 = out;
                sample = out;
            }
        }
        return Signal (y.begin(), y.end());
    }
}
