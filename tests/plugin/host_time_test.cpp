/*
 * Checks syncedLfoPhase, which turns a song position in beats, a tempo and an LFO rate into a
 * phase within one cycle. It returns true and writes the phase when the inputs are usable;
 * otherwise it returns false and the caller's phase must stay as it was.
 */
#include "plugin/host_time.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(SyncedLfoPhase, FollowsTheSongPosition) {
    struct Case {
        double ppq;
        float tempo;
        double rateHz;
        double phase;
    };
    // 120 bpm: one beat is 0.5 s.
    const Case cases[] = {
        {0.0, 120.0f, 1.0, 0.0},   {1.0, 120.0f, 1.0, 0.5},  {3.0, 120.0f, 1.0, 0.5},
        {0.5, 120.0f, 1.0, 0.25},  {1.0, 60.0f, 0.25, 0.25}, {7.0, 120.0f, 2.0, 0.0},
        {-0.5, 120.0f, 1.0, 0.75}, {-1.0, 120.0f, 1.0, 0.5},
    };
    // Beat 3 at 120 bpm is 1.5 s, or 1.5 cycles at 1 Hz, hence phase 0.5. Before the song's start
    // the phase wraps upwards: beat -0.5 is -0.25 cycles, hence 0.75.
    for (const Case& c : cases) {
        // Starts outside the valid range, so a call that writes nothing fails.
        double phase = -7.0;
        EXPECT_TRUE(syncedLfoPhase(c.ppq, c.tempo, c.rateHz, phase)) << c.ppq;
        EXPECT_NEAR(phase, c.phase, 1e-6) << c.ppq << " " << c.tempo << " " << c.rateHz;
        EXPECT_GE(phase, 0.0);
        EXPECT_LE(phase, 1.0);
    }
}

TEST(SyncedLfoPhase, UnusableRecordsLeaveThePhase) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        double ppq;
        float tempo;
        double rateHz;
    };
    // The last position is finite as a double but beyond the largest float, about 3.4e38.
    const Case cases[] = {{1.0, 0.0f, 1.0},
                          {1.0, -120.0f, 1.0},
                          {1.0, nan, 1.0},
                          {1.0, inf, 1.0},
                          {nan, 120.0f, 1.0},
                          {1.0, 120.0f, 0.0},
                          {1.0, 120.0f, std::numeric_limits<double>::quiet_NaN()},
                          {1e39, 120.0f, 1.0}};
    for (const Case& c : cases) {
        double phase = 0.375;
        EXPECT_FALSE(syncedLfoPhase(c.ppq, c.tempo, c.rateHz, phase))
            << c.ppq << " " << c.tempo << " " << c.rateHz;
        EXPECT_EQ(phase, 0.375);
    }
}

} // namespace
