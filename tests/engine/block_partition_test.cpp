// How the host splits its frames into calls never changes what the engine
// renders: at every host rate, the engine samples made after any run of calls
// depend only on the frames asked for, and a note event acts where the output
// reaches its host frame, so a phrase sounds the same in one block as in
// blocks of 1, of 0 and of random sizes, its events wherever they fall.
#include "engine_harness.h"
#include "tests/support/pitch_measure.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

constexpr int32_t kFrames = 20000;

enum class Split { Single, Fixed, Random };

struct PartitionCase {
    Split split;
    int32_t size; // frames per call for Split::Fixed
};

const int32_t kRates[] = {22050, 37800, 44100, 48000, 88200, 96000, 192000};
const PartitionCase kPartitions[] = {{Split::Single, 0}, {Split::Fixed, 1},   {Split::Fixed, 7},
                                     {Split::Fixed, 64}, {Split::Fixed, 512}, {Split::Fixed, 4096},
                                     {Split::Random, 0}};

// The call sizes of one partition of total frames; random ones run 0..4096.
std::vector<int32_t> callSizes(const PartitionCase& p, int32_t total) {
    std::vector<int32_t> sizes;
    std::mt19937 random(1234);
    std::uniform_int_distribution<int32_t> size(0, 4096);
    for (int32_t done = 0; done < total;) {
        const int32_t wanted = p.split == Split::Single  ? total
                               : p.split == Split::Fixed ? p.size
                                                         : size(random);
        sizes.push_back(std::min(wanted, total - done));
        done += sizes.back();
    }
    return sizes;
}

// A phrase with noise: note events at host frames that fall inside blocks of
// every partition below (legato steps, a release, a new note).
struct PhraseEvent {
    int32_t frame;
    int32_t note;
    int32_t velocity; // 0: note-off
};
constexpr PhraseEvent kPhrase[] = {{0, 69, 100},   {3001, 72, 90}, {7777, 72, 0},   {9500, 64, 100},
                                   {12345, 69, 0}, {12346, 64, 0}, {15003, 60, 80}, {18999, 60, 0}};

// Renders the phrase in calls of the given sizes, each event queued in the
// call that holds its frame, at its offset there.
void playPhrase(EngineHarness& h, const std::vector<int32_t>& sizes) {
    h.params.noise_on = 1;
    int32_t start = 0;
    for (int32_t frames : sizes) {
        for (const PhraseEvent& e : kPhrase)
            if (e.frame >= start && e.frame < start + frames)
                h.engine->queueNote(e.frame - start, e.note, e.velocity);
        h.render(frames);
        start += frames;
    }
}

class Partitions : public testing::TestWithParam<int32_t> {};

TEST_P(Partitions, EveryPartitionRendersTheSingleBlock) {
    const int32_t rate = GetParam();
    EngineHarness single(rate);
    playPhrase(single, {kFrames});
    ASSERT_NE(single.left[9000], 0.0f);
    for (const PartitionCase& p : kPartitions) {
        EngineHarness split(rate);
        playPhrase(split, callSizes(p, kFrames));
        const std::string name =
            p.split == Split::Random ? "random" : "blocks of " + std::to_string(p.size);
        ASSERT_EQ(split.left.size(), single.left.size()) << name;
        EXPECT_TRUE(split.left == single.left) << name;
        EXPECT_TRUE(split.right == single.right) << name;
        EXPECT_EQ(split.engine->output->heldFrames(), single.engine->output->heldFrames()) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, Partitions, testing::ValuesIn(kRates),
                         [](const auto& info) { return std::to_string(info.param); });

// Calls of 0 frames make no engine sample, so they add no latency.
TEST(BlockPartition, CallsOfZeroFramesLeaveTheOnsetWhereItWas) {
    for (int32_t rate : {44100, 48000, 96000}) {
        EngineHarness plain(rate), idle(rate);
        for (int32_t call = 0; call < 10000; ++call)
            idle.render(0);
        EXPECT_EQ(idle.engine->output->heldFrames(), 0) << rate;
        for (EngineHarness* h : {&plain, &idle}) {
            h->params.noise_on = 1;
            h->noteOn(69);
            h->render(4096);
        }
        EXPECT_TRUE(idle.left == plain.left) << rate;
        EXPECT_NE(plain.left.back(), 0.0f) << rate;
    }
}

// Ten seconds of 1-frame calls at 48 kHz keep the pitch of 512-frame calls:
// no frame is dropped and the lag does not grow.
TEST(BlockPartition, OneFrameCallsKeepThePitchForTenSeconds) {
    constexpr int32_t kRate = 48000;
    constexpr int32_t kSeconds = 10;
    EngineHarness tiny(kRate), usual(kRate);
    tiny.noteOn(69);
    usual.noteOn(69);
    for (int32_t n = 0; n < kSeconds * kRate; ++n)
        tiny.render(1);
    for (int32_t n = 0; n < kSeconds * kRate / 512; ++n)
        usual.render(512);
    usual.render(kSeconds * kRate % 512);
    const size_t lastSecond = static_cast<size_t>((kSeconds - 1) * kRate);
    const double expected = measuredFrequency(usual.left, kRate, lastSecond);
    ASSERT_GT(expected, 100.0);
    EXPECT_NEAR(cents(measuredFrequency(tiny.left, kRate, lastSecond), expected), 0.0, 0.1);
    EXPECT_LE(tiny.engine->output->heldFrames(), 2); // one engine sample's frames at most
    EXPECT_TRUE(tiny.left == usual.left);
}

} // namespace
