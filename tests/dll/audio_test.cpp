// The audio callback of the real DLL: the engine exchange, the 0.1 s
// crossfade, the host's time information.
//
// The exchange is heard through the note list: MIDI reaches only the current
// engine, so a note-off sent after an exchange silences the incoming engine
// while the outgoing one keeps the note and fades out. The last frame that is
// not silent then shows where the crossfade ended.
#include "rendering.h"

#include <gtest/gtest.h>

#include <atomic>
#include <numeric>
#include <thread>
#include <vector>

namespace {

constexpr uint8_t kNoteOn = 0x90;
constexpr uint8_t kNoteOff = 0x80;
constexpr uint8_t kNote = 57;

struct Fade {
    float sampleRate;
    int32_t frames; // 0.1 s
};

void PrintTo(const Fade& fade, std::ostream* out) {
    *out << fade.sampleRate << " Hz";
}

class Exchange : public ::testing::TestWithParam<Fade> {
protected:
    void start() {
        ASSERT_NE(host.start(GetParam().sampleRate), nullptr) << host.error();
        host.timeInfo = timeRecord(GetParam().sampleRate, 0.0, 120.0, false);
        shortRelease(host);
    }
    // Well within the fade: the incoming engine's own release ends here.
    int32_t releaseBound() const { return GetParam().frames / 2; }

    // Renders blocks until the crossfade of an exchange at the first of them
    // must have ended, plus some.
    void renderPast(std::vector<float>& recording, const std::vector<int32_t>& blocks) {
        for (int32_t frames : blocks)
            renderInto(host, recording, frames);
        while (static_cast<int32_t>(recording.size()) < GetParam().frames + 2048)
            renderInto(host, recording, 777);
    }

    PluginHost host;
};

TEST_P(Exchange, FirstBlockFadesOverATenthOfASecond) {
    const std::vector<std::vector<int32_t>> patterns = {
        {100, 333, 1024, 64, 4096}, {2000, 1, 4096}, {0, 512, 512, 999}, {1, 17, 3000}};
    for (const std::vector<int32_t>& blocks : patterns) {
        host.close();
        start();
        host.sendMidi({{0, kNoteOn, kNote, 100}});
        std::vector<float> recording;
        renderInto(host, recording, blocks[0]);
        host.sendMidi({{0, kNoteOff, kNote, 0}});
        renderPast(recording, {blocks.begin() + 1, blocks.end()});
        EXPECT_EQ(lastSound(recording), GetParam().frames - 1)
            << "first block " << blocks[0] << " at " << GetParam().sampleRate << " Hz";
    }
}

TEST_P(Exchange, OnlyStructuralChangesExchange) {
    struct Change {
        int32_t index;
        float value;
        bool exchanges;
    };
    const Change changes[] = {
        {33, 0.0f, true},  {35, 1.0f, true},  {37, 1.0f, true},  {39, 1.0f, true},
        {45, 1.0f, true},  {62, 0.0f, true},  {63, 1.0f, true},  {64, 0.4f, true},
        {40, 0.3f, false}, {17, 0.8f, false}, {67, 1.0f, false}, {6, 0.7f, false},
        {16, 0.0f, false}, {65, 1.0f, false}, {42, 0.5f, false}, {70, 0.0f, false},
    };
    start();
    std::vector<float> ignored;
    renderPast(ignored, {512}); // the first block's exchange and its fade
    for (const Change& change : changes) {
        host.sendMidi({{0, kNoteOn, kNote, 100}});
        renderInto(host, ignored, 4096);
        const float before = host.getParameter(change.index);
        host.setParameter(change.index, change.value);
        std::vector<float> recording;
        renderInto(host, recording, 256);
        host.sendMidi({{0, kNoteOff, kNote, 0}});
        renderPast(recording, {});
        if (change.exchanges)
            EXPECT_EQ(lastSound(recording), GetParam().frames - 1) << "parameter " << change.index;
        else
            EXPECT_LT(lastSound(recording), releaseBound()) << "parameter " << change.index;
        host.setParameter(change.index, before);
        renderPast(ignored, {256});
    }
}

TEST_P(Exchange, AChangeUndoneBeforeTheNextBlockDoesNotExchange) {
    start();
    std::vector<float> ignored;
    renderPast(ignored, {512});
    host.sendMidi({{0, kNoteOn, kNote, 100}});
    renderInto(host, ignored, 4096);
    for (int32_t index : {35, 45, 64}) {
        const float before = host.getParameter(index);
        host.setParameter(index, before < 0.5f ? 1.0f : 0.0f);
        host.setParameter(index, before);
    }
    std::vector<float> recording;
    renderInto(host, recording, 256);
    host.sendMidi({{0, kNoteOff, kNote, 0}});
    renderPast(recording, {});
    EXPECT_LT(lastSound(recording), releaseBound());
}

TEST_P(Exchange, AChangeDuringTheCrossfadeRestartsIt) {
    start();
    host.sendMidi({{0, kNoteOn, kNote, 100}});
    std::vector<float> ignored;
    renderInto(host, ignored, 100);
    renderInto(host, ignored, 1000);
    host.setParameter(35, 1.0f); // Osc 2 On
    std::vector<float> recording;
    renderInto(host, recording, 256);
    host.sendMidi({{0, kNoteOff, kNote, 0}});
    renderPast(recording, {});
    EXPECT_EQ(lastSound(recording), GetParam().frames - 1) << "a full 0.1 s from the change";
}

// A host block longer than the fade buffers sounds exactly like the same
// frames in blocks that fit them.
TEST_P(Exchange, LongBlocksCrossfadeLikeShortOnes) {
    PluginHost other;
    std::vector<float> whole, pieces;
    for (PluginHost* h : {&host, &other}) {
        ASSERT_NE(h->start(GetParam().sampleRate), nullptr) << h->error();
        h->timeInfo = timeRecord(GetParam().sampleRate, 0.0, 120.0, false);
        h->sendMidi({{0, kNoteOn, kNote, 100}});
    }
    renderInto(host, whole, 12000);
    for (int32_t frames : {4096, 4096, 3808})
        renderInto(other, pieces, frames);
    EXPECT_EQ(whole, pieces);
    EXPECT_GT(std::accumulate(whole.begin(), whole.end(), 0.0,
                              [](double sum, float x) { return sum + std::fabs(x); }),
              0.0);
}

INSTANTIATE_TEST_SUITE_P(Rates, Exchange,
                         ::testing::Values(Fade{44100.0f, 4410}, Fade{48000.0f, 4800}),
                         [](const auto& info) {
                             return std::to_string(static_cast<int>(info.param.sampleRate));
                         });

// The host sets a parameter on another thread while every audio block
// exchanges engines (a structural switch flips before each). Once a write
// has returned, the plug-in must report its value at every later moment: no
// write may be lost to the block that an exchange makes spare.
TEST(ConcurrentWrites, SurviveEveryExchange) {
    PluginHost host;
    ASSERT_NE(host.start(), nullptr) << host.error();
    AEffect* const effect = host.effect();
    std::atomic<bool> done{false};
    std::atomic<int32_t> lost{0}, writes{0};
    std::thread writer([&] {
        for (int32_t k = 1; !done.load(); ++k) {
            const float value = static_cast<float>(k % 1000) / 1000.0f;
            effect->setParameter(effect, 40, value); // Cutoff
            writes.fetch_add(1);
            for (int32_t check = 0; check < 4; ++check)
                if (effect->getParameter(effect, 40) != value) lost.fetch_add(1);
        }
    });
    std::vector<float> left, right;
    constexpr int32_t kBlocks = 3000;
    for (int32_t block = 0; block < kBlocks; ++block) {
        effect->setParameter(effect, 35, static_cast<float>(block % 2)); // Osc 2 On
        host.process(16, left, right);
    }
    done = true;
    writer.join();
    EXPECT_EQ(lost.load(), 0) << "of " << writes.load() << " writes";
    EXPECT_GT(writes.load(), 0);
}

// The "Sync" LFO takes its phase from the song position while the transport
// plays: the elapsed time modulo the LFO's period.
TEST(SyncedLfo, PhaseFollowsTheSongPosition) {
    PluginHost host;
    ASSERT_NE(host.start(), nullptr) << host.error();
    host.setParameter(5, 1.0f); // LFO Sync: "Sync"
    host.setParameter(4, 0.0f); // LFO Rate Synced "16/4": one cycle per 16 beats
    host.timeInfo = timeRecord(44100.0, 0.0, 120.0, true);
    host.sendMidi({{0, kNoteOn, kNote, 100}}); // the LFO runs while the voice sounds
    std::vector<float> ignored;
    renderInto(host, ignored, 4096);
    const SynthEngine& engine = pluginObject(host).synthCore().engine();
    // One cycle per 16 beats at 120 bpm: 8 s.
    ASSERT_NEAR(engine.lfoRateHz, 0.125, 1e-9);

    struct Case {
        double ppq;
        double phase;
    };
    const Case cases[] = {{0.0, 0.0},   {4.0, 0.25},  {8.0, 0.5},  {12.0, 0.75},
                          {20.0, 0.25}, {2.0, 0.125}, {-4.0, 0.75}};
    // A block of 0 frames renders one engine sample after the phase is set.
    const double step = 0.125 / 44100.0;
    for (const Case& c : cases) {
        host.timeInfo = timeRecord(44100.0, c.ppq, 120.0, true);
        renderInto(host, ignored, 0);
        EXPECT_NEAR(pluginObject(host).synthCore().engine().lfoPhase, c.phase + step, 1e-7)
            << c.ppq;
    }

    // Stopped, or with a tempo of 0, the phase runs on by itself.
    for (const VstTimeInfo& time :
         {timeRecord(44100.0, 4.0, 120.0, false), timeRecord(44100.0, 4.0, 0.0, true)}) {
        const double before = pluginObject(host).synthCore().engine().lfoPhase;
        host.timeInfo = time;
        renderInto(host, ignored, 0);
        EXPECT_NEAR(pluginObject(host).synthCore().engine().lfoPhase, before + step, 1e-9);
    }
}

} // namespace
