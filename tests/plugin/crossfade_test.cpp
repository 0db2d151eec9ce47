/*
 * Feeds mixCrossfade one block after another, handing the same position and frame back in on each
 * call, since the fade's progress lives in those two variables. The weights gathered this way must
 * depend only on the sample rate, not on how the frames are cut into blocks. A second test gives
 * rates from which no fade length can be worked out.
 */
#include "plugin/crossfade.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

// The outgoing engine's frames are 1 and the current engine's 0, so each mixed
// frame shows the weight 1 - p the outgoing engine still has.
TEST(Crossfade, LastsExactlyATenthOfASecondAcrossBlocks) {
    struct Case {
        float sampleRate;
        int32_t frames;
    };
    const Case cases[] = {
        {44100.0f, 4410}, {48000.0f, 4800}, {22050.0f, 2205}, {96000.0f, 9600}, {192000.0f, 19200}};
    // The empty block must leave the fade where it stands.
    const int32_t blockPattern[] = {1, 64, 333, 4096, 0, 1000, 7};
    for (const Case& c : cases) {
        float position = 0.0f;
        int32_t frame = 0;
        std::vector<float> weights;
        // Runs 100 frames past the end, so that the silence after the fade is checked too.
        for (int32_t b = 0; weights.size() < static_cast<size_t>(c.frames) + 100; ++b) {
            const int32_t frames = blockPattern[b % std::size(blockPattern)];
            // The extra frame stays 0 unless a call writes past its block.
            std::vector<float> left(frames + 1, 0.0f), right(frames + 1, 0.0f);
            const std::vector<float> fade(frames + 1, 1.0f);
            mixCrossfade(position, frame, c.sampleRate, left.data(), right.data(), fade.data(),
                         fade.data(), frames);
            weights.insert(weights.end(), left.begin(), left.begin() + frames);
            EXPECT_EQ(left[frames], 0.0f) << "wrote past the block";
        }
        for (int32_t n = 0; n < c.frames; ++n)
            ASSERT_NEAR(weights[n], 1.0 - static_cast<double>(n) / c.frames, 1e-6)
                << c.sampleRate << " Hz, frame " << n;
        // At 44100 Hz the last frame still weighs 1/4410, so the fade may not end a frame early.
        EXPECT_GT(weights[c.frames - 1], 0.0f) << c.sampleRate;
        for (size_t n = c.frames; n < weights.size(); ++n)
            ASSERT_EQ(weights[n], 0.0f) << c.sampleRate << " Hz, frame " << n;
        EXPECT_GE(position, 1.0f);
    }
}

TEST(Crossfade, ARateWithNoLengthEndsTheFade) {
    for (float rate : {0.0f, -44100.0f, std::numeric_limits<float>::quiet_NaN(),
                       std::numeric_limits<float>::infinity()}) {
        float position = 0.0f;
        int32_t frame = 0;
        float left = 0.25f, right = 0.5f, fade = 1.0f;
        mixCrossfade(position, frame, rate, &left, &right, &fade, &fade, 1);
        EXPECT_EQ(position, 1.0f) << rate;
        EXPECT_EQ(left, 0.25f) << rate;
        EXPECT_EQ(right, 0.5f) << rate;
    }
}

} // namespace
