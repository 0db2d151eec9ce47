// The benchmarks' reference ladder behaves as the four-pole ladder it models:
// the linear gain and slope of four poles, resonance up to self-oscillation
// near the cutoff, and an input stage that saturates.
#include "tools/bench/reference_ladder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kRate = 44100.0;

// Peak output over the second half of a sine of seconds.
double sinePeak(ReferenceLadder& ladder, double hz, double amplitude, double seconds = 0.5) {
    const int32_t count = static_cast<int32_t>(seconds * kRate);
    double peak = 0.0;
    for (int32_t i = 0; i < count; ++i) {
        const double y =
            ladder.process(amplitude * std::sin(2.0 * std::numbers::pi * hz * i / kRate));
        if (i >= count / 2) peak = std::max(peak, std::abs(y));
    }
    return peak;
}

TEST(ReferenceLadder, SmallSignalsSeeFourPolesWithTheirFeedback) {
    constexpr double kSmall = 1e-3;
    constexpr double kCutoff = 500.0;
    for (double resonance : {0.0, 0.25, 0.5, 0.9}) {
        ReferenceLadder ladder;
        ladder.init(kRate, kCutoff, resonance);
        double y = 0.0;
        for (int32_t i = 0; i < static_cast<int32_t>(kRate); ++i)
            y = ladder.process(kSmall);
        // At DC each section follows its input: out = in - 4 r out.
        EXPECT_NEAR(y / kSmall, 1.0 / (1.0 + 4.0 * resonance), 1e-3) << resonance;
    }
    ReferenceLadder ladder;
    ladder.init(kRate, kCutoff, 0.0);
    // An eighth of the cutoff passes; eight times it loses four poles'
    // worth, 4 * 20 log10 sqrt(65) = 72.5 dB.
    const double pass = sinePeak(ladder, kCutoff / 8.0, kSmall) / kSmall;
    ladder.reset();
    const double stop = sinePeak(ladder, kCutoff * 8.0, kSmall) / kSmall;
    EXPECT_GT(20.0 * std::log10(pass), -0.5);
    EXPECT_NEAR(20.0 * std::log10(stop), -72.5, 3.0);
}

TEST(ReferenceLadder, ResonanceAboveOneSelfOscillatesNearTheCutoff) {
    constexpr double kCutoff = 1000.0;
    struct Case {
        double resonance;
        bool rings;
    };
    for (const Case c : {Case{0.8, false}, Case{1.2, true}}) {
        ReferenceLadder ladder;
        ladder.init(kRate, kCutoff, c.resonance);
        ladder.process(1e-3); // a small kick, then silence
        const int32_t count = static_cast<int32_t>(kRate);
        double peak = 0.0;
        int32_t crossings = 0;
        double previous = 0.0;
        for (int32_t i = 0; i < count; ++i) {
            const double y = ladder.process(0.0);
            if (i < count / 2) continue;
            peak = std::max(peak, std::abs(y));
            crossings += (y > 0.0) != (previous > 0.0);
            previous = y;
        }
        if (!c.rings) {
            EXPECT_LT(peak, 1e-9) << c.resonance;
            continue;
        }
        EXPECT_GT(peak, 0.1) << c.resonance;
        // Two crossings per period over half a second.
        EXPECT_NEAR(crossings, kCutoff, 0.1 * kCutoff) << c.resonance;
    }
}

TEST(ReferenceLadder, ALoudInputSaturates) {
    constexpr double kCutoff = 1000.0;
    ReferenceLadder ladder;
    ladder.init(kRate, kCutoff, 0.0);
    const double quiet = sinePeak(ladder, 100.0, 0.01) / 0.01;
    ladder.reset();
    const double loud = sinePeak(ladder, 100.0, 10.0) / 10.0;
    EXPECT_GT(quiet, 0.95);
    EXPECT_LT(loud, 0.7);
}

} // namespace
