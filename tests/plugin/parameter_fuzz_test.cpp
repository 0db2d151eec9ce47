// Hostile parameter values, as buggy hosts and corrupt automation send them,
// through the one apply operation, the value texts and the audio block. Runs
// natively and under the sanitizers, which turn undefined behaviour into a
// failure.
#include "core_test_support.h"
#include "params/parameter_texts.h"
#include "params/parameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A value that is not finite would stay in the smoothers and filters for good;
// every parameter stores the nearest end of its range instead.
TEST(HostileValues, NonFiniteValuesStoreTheNearestEnd) {
    for (int32_t i = 0; i < kNumParameters; ++i) {
        const struct {
            float value;
            float stored;
        } cases[] = {{kNaN, 0.0f}, {-kNaN, 0.0f}, {kInf, 1.0f}, {-kInf, 0.0f}};
        for (const auto& c : cases) {
            ParameterBlock block;
            applyParameterValue(block, i, c.value);
            EXPECT_EQ(parameterValue(block, i), c.stored) << "parameter " << i << ", " << c.value;
        }
        // Finite values outside 0..1 are still stored as received.
        if (parameterStepCount(i) == 0) {
            ParameterBlock block;
            applyParameterValue(block, i, 1.5f);
            EXPECT_EQ(parameterValue(block, i), 1.5f) << "parameter " << i;
        }
    }
}

// Rounds of hostile writes to every parameter, each followed by blocks of
// audio and every value text. Values a little outside 0..1 and non-finite ones
// must leave the sound finite; wild magnitudes, on an instance of their own,
// must only not crash (a master volume of 1e30 is allowed to overflow).
TEST(HostileValues, FuzzedWritesThenAudioAndTexts) {
    const float moderate[] = {-1.0f,      2.0f,   -0.0f,
                              1.0000001f, -1e-3f, kNaN,
                              -kInf,      kInf,   std::numeric_limits<float>::denorm_min()};
    const float wild[] = {1e30f, -1e30f, 3.4e38f, -3.4e38f, 1e6f, -1e6f, 12345.678f};
    for (const bool isWild : {false, true}) {
        std::mt19937 random(isWild ? 99 : 1234);
        TestCore audio(48000.0f);
        // A rate the engines resample from.
        const HostTime time{48000.0, 0.0, 120.0, false};
        std::vector<float> left, right;
        audio.noteOn(60, 100);
        for (int32_t round = 0; round < 40; ++round) {
            for (int32_t i = 0; i < kNumParameters; ++i) {
                float value = random() % 3 == 0
                                  ? std::uniform_real_distribution<float>(0, 1)(random)
                                  : moderate[random() % std::size(moderate)];
                if (isWild && random() % 2 == 0) value = wild[random() % std::size(wild)];
                audio.core.applyParameter(i, value);
            }
            for (int32_t i = 0; i < kNumParameters; ++i) {
                char text[kParameterTextLimit + 8];
                std::memset(text, 'x', sizeof text);
                text[sizeof text - 1] = '\0';
                // Without a text the buffer stays as it was.
                if (parameterDisplay(audio.core.params(), i, text)) {
                    ASSERT_LE(std::strlen(text), static_cast<size_t>(kParameterTextLimit)) << i;
                }
            }
            if (round % 5 == 0) audio.noteOn(30 + round, 90);
            for (int32_t frames : {256, 1, 1000}) {
                audio.block(left, right, frames, &time);
                if (isWild) continue;
                for (int32_t n = 0; n < frames; ++n)
                    ASSERT_TRUE(std::isfinite(left[n]) && std::isfinite(right[n]))
                        << "round " << round << ", frame " << n;
            }
        }
    }
}

} // namespace
