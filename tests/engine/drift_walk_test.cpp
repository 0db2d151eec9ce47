#include "engine/drift_walk.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The walker's own generator and step rule, written out for the expected walk.
int32_t nextSeed(int32_t seed) {
    return static_cast<int32_t>(static_cast<uint32_t>(seed) * 1103515245u - 740563387u);
}

int stepOf(int32_t seed) {
    const float u = static_cast<float>(seed) * 0.5f * 4.656613e-10f + 0.5f;
    return static_cast<int>(static_cast<double>(u) * 1000.0) % 3 - 1;
}

TEST(DriftWalk, StepsOncePerPeriodByTheGeneratorsDraw) {
    // 44100 Hz gives a period of one sample; the counter must pass it, so the
    // first step comes on the third call and then on every call.
    DriftWalk walk(0.0, 12345);
    int32_t seed = 12345;
    double expected = 0.0;
    EXPECT_EQ(walk.step(44100.0), 0.0);
    EXPECT_EQ(walk.step(44100.0), 0.0);
    EXPECT_EQ(walk.seed, 12345);
    for (int n = 0; n < 200; ++n) {
        seed = nextSeed(seed);
        expected = std::fmax(-3.0, std::fmin(3.0, expected + stepOf(seed)));
        ASSERT_EQ(walk.step(44100.0), expected) << n;
    }
}

TEST(DriftWalk, StepCountFollowsTheRate) {
    struct Case {
        double rate;
        int calls;
        int steps;
    };
    // period = 44100 / rate; a step whenever the counter exceeds it.
    const Case cases[] = {{200.0, 44100, 199}, {190.0, 44100, 189}, {3.2000000476837158, 44100, 3}};
    for (const Case& c : cases) {
        DriftWalk walk(0.0, 777);
        int32_t seed = 777;
        for (int n = 0; n < c.calls; ++n)
            walk.step(c.rate);
        int steps = 0;
        while (walk.seed != seed && steps < 1000) {
            seed = nextSeed(seed);
            ++steps;
        }
        EXPECT_EQ(steps, c.steps) << c.rate;
    }
}

TEST(DriftWalk, StaysWithinItsBoundsWhateverItDraws) {
    struct Case {
        double start;
        int32_t seed;
    };
    const Case cases[] = {{-2.0, -9876536}, {0.0, 0}, {2.0, 9876536}, {3.0, 42}, {-3.0, 99}};
    for (const Case& c : cases) {
        DriftWalk fast(c.start, c.seed);
        double lo = 0.0, hi = 0.0;
        for (int n = 0; n < 441000; ++n) {
            const double v = fast.step(209.99998474121094);
            lo = std::fmin(lo, v);
            hi = std::fmax(hi, v);
            ASSERT_EQ(v, std::round(v));
        }
        EXPECT_GE(lo, -3.0);
        EXPECT_LE(hi, 3.0);
        EXPECT_LT(lo, hi); // it does move
    }
}

TEST(DriftWalk, HeldAtTheLimitWhenTheDrawPushesPast) {
    // Find seeds whose next draw is +1 and -1.
    int32_t up = 1, down = 1;
    while (stepOf(nextSeed(up)) != 1)
        ++up;
    while (stepOf(nextSeed(down)) != -1)
        ++down;
    DriftWalk fast(3.0, up);
    fast.counter = 2.0;
    EXPECT_EQ(fast.step(44100.0), 3.0);
    DriftWalk fastLow(-3.0, down);
    fastLow.counter = 2.0;
    EXPECT_EQ(fastLow.step(44100.0), -3.0);
    SmoothDriftWalk slow(10.0, up);
    slow.counter = 2.0;
    slow.step(44100.0);
    EXPECT_EQ(slow.value, 10.0);
    // And an out-of-range start is pulled in at once.
    DriftWalk wild(7.5, 0);
    EXPECT_EQ(wild.step(1.0), 3.0);
}

TEST(SmoothDriftWalk, SmoothsThePositionAndStaysWithinTenSteps) {
    SmoothDriftWalk walk(2.0, 9876536);
    // Before the first step the position holds, and the output rises towards
    // it with a time constant of 200 samples.
    double smoothed = 0.0;
    for (int n = 0; n < 100; ++n) {
        smoothed = 2.0 * 0.004999995231628418 + smoothed * 0.9950000047683716;
        ASSERT_EQ(walk.step(3.799999952316284), smoothed);
    }
    double lo = 0.0, hi = 0.0;
    for (int n = 0; n < 44100 * 60; ++n) {
        const double v = walk.step(44.1);
        lo = std::fmin(lo, walk.value);
        hi = std::fmax(hi, walk.value);
        ASSERT_LE(std::fabs(v), 10.0);
    }
    EXPECT_GE(lo, -10.0);
    EXPECT_LE(hi, 10.0);
    EXPECT_GT(hi - lo, 4.0);
}

} // namespace
