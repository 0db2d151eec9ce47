/*
 * Checks that copyFrom takes over the source's values but leaves the target's smooth_countdown
 * alone; 2 against 3 makes a plain copy show.
 */
#include "plugin/parameter_block.h"

#include <gtest/gtest.h>

TEST(ParameterBlock, CopyFromKeepsOwnSmoothingRhythm) {
    ParameterBlock source;
    source.smooth_countdown = 3;
    source.cutoff = 0.25f;
    source.osc2_freq_semitones = -7;
    ParameterBlock target;
    target.smooth_countdown = 2;
    target.copyFrom(source);
    EXPECT_EQ(target.smooth_countdown, 2);
    EXPECT_EQ(target.cutoff, 0.25f);
    EXPECT_EQ(target.osc2_freq_semitones, -7);
}
