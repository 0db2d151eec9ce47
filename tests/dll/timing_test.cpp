// Timing through the real DLL as hosts drive it: how a host splits its frames
// into blocks changes nothing at any rate, calls of 0 and 1 frames add no
// latency, and stray event offsets or bursts longer than the note list leave
// no note sounding.
#include "rendering.h"
#include "tests/support/pitch_measure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr uint8_t kNoteOn = 0x90;
constexpr uint8_t kNoteOff = 0x80;
constexpr uint8_t kA4 = 69;

// Starts an instance at rate, reporting the rate in its time information.
void start(PluginHost& host, float rate) {
    ASSERT_NE(host.start(rate), nullptr) << host.error();
    host.timeInfo = timeRecord(rate, 0.0, 120.0, false);
    shortRelease(host);
}

// Renders calls of the given sizes, appending the left channel.
std::vector<float> renderCalls(PluginHost& host, const std::vector<int32_t>& sizes) {
    std::vector<float> recording;
    for (int32_t frames : sizes)
        renderInto(host, recording, frames);
    return recording;
}

std::vector<int32_t> fixedCalls(int32_t size, int32_t total) {
    std::vector<int32_t> sizes;
    for (int32_t done = 0; done < total; done += size)
        sizes.push_back(std::min(size, total - done));
    return sizes;
}

std::vector<int32_t> randomCalls(int32_t total) {
    std::mt19937 random(77);
    std::uniform_int_distribution<int32_t> size(0, 4096);
    std::vector<int32_t> sizes;
    for (int32_t done = 0; done < total; done += sizes.back())
        sizes.push_back(std::min(size(random), total - done));
    return sizes;
}

class RatePartitions : public testing::TestWithParam<int32_t> {};

// A note held from the first frame, through the exchange and crossfade of the
// first blocks: every partition gives the single block's frames.
TEST_P(RatePartitions, EveryPartitionSoundsLikeOneBlock) {
    const float rate = static_cast<float>(GetParam());
    constexpr int32_t kFrames = 12000;
    std::vector<std::vector<int32_t>> partitions = {{kFrames}};
    for (int32_t size : {1, 7, 64, 512, 4096})
        partitions.push_back(fixedCalls(size, kFrames));
    partitions.push_back(randomCalls(kFrames));
    std::vector<float> reference;
    for (const std::vector<int32_t>& sizes : partitions) {
        PluginHost host;
        start(host, rate);
        host.sendMidi({{0, kNoteOn, kA4, 100}});
        const std::vector<float> x = renderCalls(host, sizes);
        if (reference.empty()) {
            reference = x;
            ASSERT_NE(lastSound(reference), -1);
            continue;
        }
        EXPECT_TRUE(x == reference) << sizes.size() << " calls, the first of " << sizes[0];
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, RatePartitions,
                         testing::Values(22050, 37800, 44100, 48000, 88200, 96000, 192000),
                         [](const auto& info) { return std::to_string(info.param); });

// After the first exchange's fade, 10,000 calls of 0 frames: a note is then
// heard at the same frame as without them.
TEST(Timing, CallsOfZeroFramesDelayNothing) {
    PluginHost plain, idle;
    for (PluginHost* host : {&plain, &idle}) {
        start(*host, 48000.0f);
        renderCalls(*host, fixedCalls(512, 8192));
    }
    for (int32_t call = 0; call < 10000; ++call)
        renderCalls(idle, {0});
    for (PluginHost* host : {&plain, &idle})
        host->sendMidi({{0, kNoteOn, kA4, 100}});
    const std::vector<float> x = renderCalls(plain, fixedCalls(512, 8192));
    const std::vector<float> y = renderCalls(idle, fixedCalls(512, 8192));
    ASSERT_NE(lastSound(x), -1);
    EXPECT_TRUE(x == y);
}

// Ten seconds of a held A4 in 1-frame blocks at 48 kHz: the pitch of the last
// second is that of 512-frame blocks, and the output lags alike throughout.
TEST(Timing, OneFrameBlocksKeepPitchAndLag) {
    constexpr float kRate = 48000.0f;
    constexpr int32_t kFrames = 10 * 48000;
    PluginHost tiny, usual;
    start(tiny, kRate);
    start(usual, kRate);
    for (PluginHost* host : {&tiny, &usual})
        host->sendMidi({{0, kNoteOn, kA4, 100}});
    const std::vector<float> x = renderCalls(tiny, fixedCalls(1, kFrames));
    const std::vector<float> y = renderCalls(usual, fixedCalls(512, kFrames));
    const size_t lastSecond = kFrames - 48000;
    const double expected = measuredFrequency(y, kRate, lastSecond);
    ASSERT_GT(expected, 100.0);
    EXPECT_NEAR(cents(measuredFrequency(x, kRate, lastSecond), expected), 0.0, 0.1);
    const auto firstSound = [](const std::vector<float>& r) {
        return std::find_if(r.begin(), r.end(), [](float v) { return v != 0.0f; }) - r.begin();
    };
    EXPECT_EQ(firstSound(x), firstSound(y));
    EXPECT_TRUE(std::equal(x.begin() + lastSecond, x.end(), y.begin() + lastSecond))
        << "the same lag at the end";
}

// Offsets a host should not send, in blocks of 512: a note-on there is heard,
// and 100 ms after its note-off's block the note is silent.
TEST(Timing, StrayOffsetsLeaveNoNoteSounding) {
    constexpr int32_t kBlock = 512;
    for (float rate : {44100.0f, 48000.0f}) {
        for (int32_t offset : {-1, kBlock, kBlock + 10, INT_MAX, INT_MIN}) {
            SCOPED_TRACE(testing::Message() << rate << " Hz, offset " << offset);
            PluginHost host;
            start(host, rate);
            std::vector<float> x =
                renderCalls(host, fixedCalls(kBlock, 10 * kBlock)); // past the fade
            host.sendMidi({{offset, kNoteOn, kA4, 100}});
            renderInto(host, x, kBlock);
            renderInto(host, x, kBlock);
            EXPECT_NE(x.back(), 0.0f) << "the note-on is heard";
            host.sendMidi({{offset, kNoteOff, kA4, 0}});
            renderInto(host, x, kBlock);
            const size_t silentFrom = x.size() + static_cast<size_t>(rate / 10);
            while (x.size() < silentFrom + kBlock)
                renderInto(host, x, kBlock);
            EXPECT_LT(lastSound(x), static_cast<int32_t>(silentFrom));
        }
    }
}

// Bursts of note-on/off pairs in one block of 4096, more than the note list
// holds, end in silence: pair by pair, or every note-on before the note-offs.
TEST(Timing, BurstsOfNotesEndInSilence) {
    struct Burst {
        int32_t pairs;
        bool onsFirst;
    };
    for (const Burst& b :
         {Burst{33, false}, Burst{100, false}, Burst{1000, false}, Burst{1000, true}}) {
        const int32_t pairs = b.pairs;
        SCOPED_TRACE(testing::Message() << pairs << " pairs" << (b.onsFirst ? ", ons first" : ""));
        PluginHost host;
        start(host, 48000.0f);
        std::vector<float> x = renderCalls(host, fixedCalls(4096, 8192)); // past the fade
        std::vector<PluginHost::Midi> burst;
        for (int32_t k = 0; k < pairs; ++k) {
            const uint8_t note = static_cast<uint8_t>(36 + k % 60);
            const int32_t on = b.onsFirst ? k : 2 * k;
            const int32_t off = b.onsFirst ? pairs + k : 2 * k + 1;
            burst.push_back({on * 4096 / (2 * pairs), kNoteOn, note, 100});
            burst.push_back({off * 4096 / (2 * pairs), kNoteOff, note, 0});
        }
        // Sent in the order of their offsets.
        std::stable_sort(burst.begin(), burst.end(), [](const auto& a, const auto& c) {
            return a.deltaFrames < c.deltaFrames;
        });
        host.sendMidi(burst);
        renderInto(host, x, 4096);
        const size_t silentFrom = x.size() + 4800; // 100 ms
        while (x.size() < silentFrom + 4096)
            renderInto(host, x, 4096);
        EXPECT_LT(lastSound(x), static_cast<int32_t>(silentFrom));
        // Pair by pair, the last pairs still play in time (on a full list the
        // events due are applied at once, so an overflowing burst loses its
        // timing, never its end).
        if (!b.onsFirst) {
            EXPECT_GT(lastSound(x), 8191) << "the burst was heard";
        }
    }
}

} // namespace
