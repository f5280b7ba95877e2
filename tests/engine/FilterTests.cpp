// The building blocks of the chain against textbook computations.

#include "engine/CrossoverSection.h"
#include "engine/FractionalDelayLine.h"
#include "engine/ShelfCorner.h"
#include "engine/ShelfFilter.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace signals;

namespace
{
    Signal noise (size_t length, unsigned seed)
    {
        std::mt19937 rng (seed);
        std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
        Signal s (length);
        for (auto& x : s) x = dist (rng);
        return s;
    }

    // Runs x through two sections of the given type, in the first lane.
    Signal twoSections (const Signal& x, CrossoverSection::Type type, float cutoffHz, float fs)
    {
        CrossoverSection a (type), b (type);
        a.setSampleRate (fs);
        b.setSampleRate (fs);
        a.setCutoff (cutoffHz);
        b.setCutoff (cutoffHz);
        Signal y (x.size());
        for (size_t n = 0; n < x.size(); ++n)
            y[n] = b.process (a.process (broadcast (x[n])))[0];
        return y;
    }
}

TEST (CrossoverSection, MatchesTextbookLinkwitzRiley)
{
    // The sections run on single-precision coefficients; at the lowest cutoff their poles sit so
    // close to z = 1 that rounding shows at the 1e-4 level.
    const Signal x = noise (4000, 1);

    for (float cutoff : { 50.0f, 300.0f, 1050.0f })
    {
        for (auto type : { CrossoverSection::Type::lowpass, CrossoverSection::Type::highpass })
        {
            const auto expected = linkwitzRiley (x, cutoff, 48000.0, type == CrossoverSection::Type::lowpass);
            EXPECT_LT (maxAbsDifference (twoSections (x, type, cutoff, 48000.0f), expected), cutoff < 100.0f ? 5e-4f : 5e-5f)
                << "cutoff " << cutoff;
        }
    }
}

TEST (CrossoverSection, LanesAreIndependent)
{
    CrossoverSection section (CrossoverSection::Type::highpass);
    section.setSampleRate (44100.0f);
    section.setCutoff (500.0f);

    CrossoverSection single (CrossoverSection::Type::highpass);
    single.setSampleRate (44100.0f);
    single.setCutoff (500.0f);

    const Signal a = noise (256, 2), b = noise (256, 3);
    for (size_t n = 0; n < a.size(); ++n)
    {
        const Float4 both = section.process (Float4 { a[n], b[n], a[n], 0.0f });
        const Float4 alone = single.process (broadcast (b[n]));
        ASSERT_EQ (both[1], alone[1]);
        ASSERT_EQ (both[0], both[2]);
    }
}

TEST (CrossoverSection, TangentIsTheNearestFloat)
{
    // The prewarping tangent for cutoffs up to a tenth of the sample rate is the float nearest to
    // the true tangent: one unit in the last place of it would move the lowest crossovers' poles
    // measurably (see the reference chain). Checked against the double-precision tangent, rounded.
    std::mt19937 rng (11);
    std::uniform_real_distribution<float> argument (0.0f, 0.32f);
    int nearest = 0, count = 0;

    for (int i = 0; i < 400000; ++i)
    {
        const float x = i < 200 ? 0.0016f * (float) i : argument (rng);
        const float expected = (float) std::tan ((double) x);
        const float k = CrossoverCoefficients::tangent (broadcast (x))[0];
        ASSERT_LE (std::abs (k - expected), std::nextafter (expected, 1.0f) - expected) << x;
        nearest += k == expected ? 1 : 0;
        ++count;
    }

    EXPECT_GE (nearest, count - 4);
}

TEST (CrossoverSection, LowAndHighLanesMatchSeparateSections)
{
    // One section holding the low-pass of both channels in lanes 0 and 1 and the high-pass in
    // lanes 2 and 3 computes exactly what four single-purpose sections compute.
    CrossoverSection both (CrossoverSection::Type::lowAndHigh);
    CrossoverSection low (CrossoverSection::Type::lowpass), high (CrossoverSection::Type::highpass);
    for (auto* section : { &both, &low, &high })
    {
        section->setSampleRate (48000.0f);
        section->setCutoff (300.0f);
    }

    const Signal a = noise (512, 5), b = noise (512, 6);
    for (size_t n = 0; n < a.size(); ++n)
    {
        const Float4 result = both.process (Float4 { a[n], b[n], a[n], b[n] });
        const Float4 lowBands = low.process (Float4 { a[n], b[n], 0.0f, 0.0f });
        const Float4 highBands = high.process (Float4 { a[n], b[n], 0.0f, 0.0f });
        ASSERT_EQ (result[0], lowBands[0]);
        ASSERT_EQ (result[1], lowBands[1]);
        ASSERT_EQ (result[2], highBands[0]);
        ASSERT_EQ (result[3], highBands[1]);
    }
}

TEST (ShelfFilter, UnityGainIsAnExactIdentity)
{
    ShelfFilter shelf;
    const double w0 = 2.0 * M_PI * 3000.0 / 48000.0;
    shelf.setHighShelf (0, std::sin (w0), std::cos (w0), 1.0f);
    shelf.setHighShelf (1, std::sin (w0), std::cos (w0), 1.0f);

    for (float x : noise (1000, 4))
    {
        const Float4 y = shelf.process (Float4 { x, -x, 0.0f, 0.0f });
        ASSERT_EQ (y[0], std::abs (x) <= 1e-8f ? 0.0f : x);
        ASSERT_EQ (y[1], std::abs (x) <= 1e-8f ? 0.0f : -x);
    }
}

TEST (ShelfFilter, GainAboveTheCornerIsTheGainFactor)
{
    const double fs = 48000.0;
    const double w0 = 2.0 * M_PI * 430.0 / fs;
    ShelfFilter shelf;
    shelf.setHighShelf (0, std::sin (w0), std::cos (w0), 0.025f);

    Signal response = impulse (8192);
    for (auto& x : response) x = shelf.process (broadcast (x))[0];

    EXPECT_NEAR (magnitudeDb (response, 5.0, fs), 0.0, 0.01);                  // far below the corner
    EXPECT_NEAR (magnitudeDb (response, 12000.0, fs), 20.0 * std::log10 (0.025), 0.1);
    EXPECT_NEAR (magnitudeDb (response, 23999.0, fs), 20.0 * std::log10 (0.025), 0.01);  // Nyquist
}

TEST (ShelfFilter, LanesAreIndependent)
{
    // The left and right shelves share one register; each lane behaves as a shelf of its own.
    const double w0 = 2.0 * M_PI * 1000.0 / 48000.0;
    ShelfFilter both, leftAlone, rightAlone;
    both.setHighShelf (0, std::sin (w0), std::cos (w0), 0.1f);
    both.setHighShelf (1, std::sin (w0), std::cos (w0), 0.7f);
    leftAlone.setHighShelf (0, std::sin (w0), std::cos (w0), 0.1f);
    rightAlone.setHighShelf (0, std::sin (w0), std::cos (w0), 0.7f);

    const Signal a = noise (512, 7), b = noise (512, 8);
    for (size_t n = 0; n < a.size(); ++n)
    {
        const Float4 y = both.process (Float4 { a[n], b[n], 0.0f, 0.0f });
        ASSERT_EQ (y[0], leftAlone.process (broadcast (a[n]))[0]);
        ASSERT_EQ (y[1], rightAlone.process (broadcast (b[n]))[0]);
    }
}

TEST (ShelfFilter, FlushesTinyOutputsToZero)
{
    // Exactly the outputs within 1e-8 of zero become zero, in every lane.
    const Float4 flushed = ShelfFilter::flushTiny (Float4 { 1.0e-8f, -1.0e-8f, 1.01e-8f, -0.5f });
    EXPECT_EQ (flushed[0], 0.0f);
    EXPECT_EQ (flushed[1], 0.0f);
    EXPECT_EQ (flushed[2], 1.01e-8f);
    EXPECT_EQ (flushed[3], -0.5f);

    ShelfFilter shelf;
    shelf.setHighShelf (0, 0.5, std::sqrt (0.75), 0.5f);
    EXPECT_EQ (shelf.process (broadcast (1.0e-9f))[0], 0.0f);
    shelf.clearState();
    EXPECT_NE (shelf.process (broadcast (1.0e-3f))[0], 0.0f);
}

TEST (FractionalDelayLine, DelaysEachChannelByWholeAndFractionalSamples)
{
    // A ramp x[n] = n delayed by d samples reads n - d, interpolated linearly; the right channel
    // carries -x with a delay of its own.
    struct Case { double leftDelayMs, rightDelayMs; float leftLag, rightLag; };
    for (const auto& c : { Case { 3.0, 0.25, 3.0f, 0.25f }, Case { 2.5, 7.0, 2.5f, 7.0f }, Case { 0.25, 1.0, 0.25f, 1.0f },
                           Case { 0.0, 3.75, 0.0f, 3.75f } })
    {
        FractionalDelayLine line;
        line.reset (1000.0);   // 1 ms is one sample
        FractionalDelayLine::Frame out;
        for (int n = 0; n < 20; ++n)
            out = line.process ({ (float) n, (float) -n }, c.leftDelayMs, c.rightDelayMs);
        EXPECT_FLOAT_EQ (out.left, 19.0f - c.leftLag) << c.leftDelayMs;
        EXPECT_FLOAT_EQ (out.right, -(19.0f - c.rightLag)) << c.rightDelayMs;
    }
}

TEST (FractionalDelayLine, ZeroDelayPassesTheInputAndWrapsAroundTheBuffer)
{
    FractionalDelayLine line (8);
    line.reset (1000.0);

    for (int n = 0; n < 20; ++n)
    {
        const auto out = line.process ({ (float) n, 0.5f * (float) n }, 0.0, 0.0);
        ASSERT_EQ (out.left, (float) n);
        ASSERT_EQ (out.right, 0.5f * (float) n);
        ASSERT_EQ (line.writeIndex, (n + 1) % 8);
    }

    // After wrapping, the history is still read correctly across the buffer's end, also for
    // the longest delay the buffer holds and for a fraction of a sample.
    EXPECT_FLOAT_EQ (line.process ({ 20.0f, 10.0f }, 5.0, 0.5).left, 15.0f);
    EXPECT_FLOAT_EQ (line.process ({ 21.0f, 10.5f }, 6.0, 0.5).left, 15.0f);
    EXPECT_FLOAT_EQ (line.process ({ 22.0f, 11.0f }, 0.5, 6.0).right, 8.0f);
}

TEST (FractionalDelayLine, AbsurdDelaysStayInsideTheBuffer)
{
    FractionalDelayLine line (16);
    line.reset (1.0e9);
    for (int n = 0; n < 40; ++n)
    {
        const auto out = line.process ({ 1.0f, 1.0f }, 2.0, 1.0e6);
        EXPECT_TRUE (std::isfinite (out.left));
        EXPECT_TRUE (std::isfinite (out.right));
    }
}

TEST (ShelfCorner, RotatingBySmallStepsMatchesFreshEvaluation)
{
    // A Rolloff glide moves the corner by up to about 6.5e-4 rad per sample.
    ShelfCorner corner;
    corner.setExactly (1.4);
    double w0 = 1.4;
    double worst = 0.0;

    for (int n = 0; n < 4096; ++n)
    {
        w0 -= 3.3e-4 * (1.0 + std::sin ((double) n));
        corner.moveTo (w0);
        worst = std::max ({ worst, std::abs (corner.sinW0 - std::sin (w0)), std::abs (corner.cosW0 - std::cos (w0)) });
    }

    EXPECT_LT (worst, 1e-13);

    // A large jump is evaluated afresh.
    corner.moveTo (0.1);
    EXPECT_EQ (corner.sinW0, std::sin (0.1));
    EXPECT_EQ (corner.cosW0, std::cos (0.1));
}

TEST (ShelfCorner, RotatingFourCornersAtOnceMatchesFreshEvaluation)
{
    // Four consecutive samples of the fastest Rolloff glide, at 44100 Hz, move the corner by up to
    // about 5e-3 rad from the last of the four before.
    ShelfCorner corner;
    corner.setExactly (1.4);
    double w0 = 1.4;
    double worst = 0.0;

    for (int group = 0; group < 2048; ++group)
    {
        Double4 corners;
        for (int i = 0; i < 4; ++i)
            corners[i] = w0 -= 6.5e-4 * (1.0 + std::sin ((double) (4 * group + i)));

        Double4 sines, cosines;
        corner.moveThrough (corners, sines, cosines);

        for (int i = 0; i < 4; ++i)
            worst = std::max ({ worst, std::abs (sines[i] - std::sin (corners[i])), std::abs (cosines[i] - std::cos (corners[i])) });

        EXPECT_EQ (corner.w0, corners[3]);
        EXPECT_EQ (corner.sinW0, sines[3]);
    }

    EXPECT_LT (worst, 1e-13);

    // A large jump in any lane evaluates all four afresh.
    const double from = corner.w0;
    Double4 sines, cosines;
    corner.moveThrough (Double4 { from, from, from, 0.1 }, sines, cosines);
    EXPECT_EQ (sines[0], std::sin (from));
    EXPECT_EQ (cosines[0], std::cos (from));
    EXPECT_EQ (sines[3], std::sin (0.1));
    EXPECT_EQ (cosines[3], std::cos (0.1));
}
