#include "core_test_support.h"
#include "params/parameters.h"
#include "tests/support/pitch_measure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

TEST(CoreRender, FirstBlockExchangesAndFadesOverATenthOfASecond) {
    for (float rate : {44100.0f, 48000.0f}) {
        TestCore audio(rate);
        const SynthEngine* const first = &audio.core.engine();
        const ParameterBlock* const firstBlock = &audio.core.params();
        std::vector<float> l, r;
        audio.block(l, r, 100);
        EXPECT_NE(&audio.core.engine(), first);
        EXPECT_EQ(&audio.core.spareEngine(), first);
        EXPECT_NE(&audio.core.params(), firstBlock);
        EXPECT_EQ(&audio.core.params(), audio.core.engine().params) << "the current engine's block";
        EXPECT_EQ(audio.core.params().a4_frequency, 440.0f);
        int32_t total = 100;
        for (int32_t frames : {333, 1, 4096, 64, 1000})
            if (audio.core.crossfadePosition() < 1.0f) {
                audio.block(l, r, frames);
                total += frames;
            }
        EXPECT_GE(audio.core.crossfadePosition(), 1.0f);
        EXPECT_EQ(audio.core.crossfadeFrames(), static_cast<int32_t>(rate / 10)) << rate;
        EXPECT_GE(total, audio.core.crossfadeFrames());
    }
}

TEST(CoreRender, OnlyAStructuralChangeSeenAtABlockStartExchanges) {
    TestCore audio;
    audio.settle();
    std::vector<float> l, r;
    const SynthEngine* const current = &audio.core.engine();

    // Every parameter but the eight switches, moved and rendered.
    for (int32_t index = 0; index < kNumParameters; ++index) {
        ParameterBlock probe;
        int32_t cache[kStructuralCount];
        cacheStructure(probe, cache);
        applyParameterValue(probe, index, 0.9f);
        if (structureChanged(probe, cache)) continue;
        audio.core.applyParameter(index, 0.9f);
        audio.block(l, r, 64);
        EXPECT_EQ(&audio.core.engine(), current) << "parameter " << index;
        EXPECT_EQ(audio.core.crossfadePosition(), 1.0f) << "parameter " << index;
    }

    // Changed and changed back between two blocks.
    audio.core.applyParameter(param::osc3_on, 1.0f);
    audio.core.applyParameter(param::osc3_on, 0.0f);
    audio.block(l, r, 64);
    EXPECT_EQ(&audio.core.engine(), current);

    audio.core.applyParameter(param::filter_circuit, 0.2f);
    audio.block(l, r, 64);
    EXPECT_NE(&audio.core.engine(), current);
    EXPECT_LT(audio.core.crossfadePosition(), 1.0f);
}

TEST(CoreRender, AChangeDuringACrossfadeRestartsItWithTheRolesExchanged) {
    TestCore audio;
    const SynthEngine* const first = &audio.core.engine();
    std::vector<float> l, r;
    audio.block(l, r, 1000);
    const SynthEngine* const second = &audio.core.engine();
    ASSERT_NE(second, first);
    audio.core.applyParameter(param::noise_on, 1.0f);
    audio.block(l, r, 256);
    EXPECT_EQ(&audio.core.engine(), first) << "the engine fading out comes back";
    EXPECT_EQ(&audio.core.spareEngine(), second);
    EXPECT_EQ(&audio.core.params(), first->params);
    EXPECT_EQ(audio.core.params().noise_on, 1);
    EXPECT_EQ(audio.core.crossfadeFrames(), 256) << "the fade started again at 0";
}

// A held note sounds in the current engine; a note-off sent after an exchange
// reaches only the incoming engine, so the outgoing one keeps sounding until
// the fade has faded it out, and not one frame longer.
TEST(CoreRender, TheOutgoingEngineSoundsUntilTheFadeEnds) {
    TestCore audio;
    // Before the first block: its exchange copies them into the other block.
    audio.core.applyParameter(param::volume_release, 0.0f);
    audio.core.applyParameter(param::release_on, 0.0f);
    std::vector<float> recording;
    audio.noteOn(57, 100);
    audio.settle();
    ASSERT_EQ(audio.core.spareEngine().params->release_on, 0);
    audio.record(recording, 512);
    ASSERT_GT(std::fabs(recording.back()) + std::fabs(recording[recording.size() - 2]), 0.0f);

    audio.core.applyParameter(param::osc2_on, 1.0f);
    recording.clear();
    audio.record(recording, 100);
    audio.core.processMidi(0x80, 57, 0, 0);
    for (int32_t frames : {5000, 64})
        audio.record(recording, frames);

    int32_t lastSound = -1;
    for (int32_t n = 0; n < static_cast<int32_t>(recording.size()); ++n)
        if (recording[n] != 0.0f) lastSound = n;
    EXPECT_EQ(lastSound, 4409);
}

// A block longer than the fade buffers mixes exactly like the same frames
// rendered in blocks that fit them.
TEST(CoreRender, LongBlocksCrossfadeInPieces) {
    TestCore whole, pieces;
    for (TestCore* audio : {&whole, &pieces})
        audio->noteOn(45, 100);
    std::vector<float> a, b;
    whole.record(a, 10000);
    for (int32_t frames : {4096, 4096, 1808})
        pieces.record(b, frames);
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(a, b);
    EXPECT_EQ(whole.core.crossfadeFrames(), 4410);
    bool sounds = false;
    for (float x : a)
        sounds = sounds || x != 0.0f;
    EXPECT_TRUE(sounds);
}

TEST(CoreRender, TimeInformationFeedsTheBlockAndTheSyncedLfo) {
    TestCore audio;
    audio.core.applyParameter(param::lfo_sync, 1.0f);
    std::vector<float> l, r;
    const HostTime playing{48000.9, 1.0, 120.0, true};
    audio.block(l, r, 64, &playing);
    EXPECT_EQ(audio.core.params().sample_rate, 48000);
    EXPECT_EQ(audio.core.params().tempo, 120.0f);
    // The LFO stands still while no note sounds, so the phase set stays.
    const double rateHz = audio.core.engine().lfo.rateHz;
    const double period = 1.0 / rateHz;
    EXPECT_NEAR(audio.core.engine().lfo.phase, std::fmod(0.5, period) / period, 1e-9);

    struct Case {
        HostTime time;
        int32_t lfoSync;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case untouched[] = {{{44100.0, 2.5, 120.0, false}, 3},
                              {{44100.0, 2.5, 120.0, true}, 2},
                              {{44100.0, 2.5, 0.0, true}, 3},
                              {{44100.0, 2.5, nan, true}, 3}};
    // Song position 2.5 would set a phase of its own, so a sync shows.
    double synced = 0.0;
    ASSERT_TRUE(syncedLfoPhase(2.5, 120.0f, rateHz, synced));
    ASSERT_GT(std::fabs(synced - audio.core.engine().lfo.phase), 1e-3);
    for (const Case& c : untouched) {
        audio.core.applyParameter(param::lfo_sync, c.lfoSync / 3.0f);
        const double before = audio.core.engine().lfo.phase;
        audio.block(l, r, 64, &c.time);
        EXPECT_EQ(audio.core.engine().lfo.phase, before) << c.time.tempo << " " << c.lfoSync;
        EXPECT_EQ(audio.core.params().tempo, 120.0f) << "an unusable tempo keeps the last one";
    }

    const HostTime broken{nan, 0.0, 90.0, false};
    audio.block(l, r, 64, &broken);
    EXPECT_EQ(audio.core.params().sample_rate, 44100);
    EXPECT_EQ(audio.core.params().tempo, 90.0f);
    audio.block(l, r, 64, nullptr);
    EXPECT_EQ(audio.core.params().tempo, 90.0f);
}

// The rate a block plays at: a usable one in its time information, else the
// last usable rate the host set or reported.
TEST(CoreRender, TheSampleRateComesFromTheHostAndTheTimeInformation) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    enum class Call { None, Taken, Refused }; // a setSampleRate call before the block
    struct Step {
        double set; // its rate
        Call call;
        bool hasTime;    // the block brings time information
        double timeRate; // its rate
        int32_t expected;
    };
    const Step steps[] = {
        {48000.0, Call::Taken, false, 0.0, 48000},    // seeds the rate without time information
        {0.0, Call::None, true, 0.0, 48000},          // a rate of 0 in the time information
        {0.0, Call::None, true, nan, 48000},          // no number
        {96000.0, Call::Taken, false, 0.0, 96000},    // set again
        {0.0, Call::Refused, false, 0.0, 96000},      // unusable rates keep the last one
        {-44100.0, Call::Refused, false, 0.0, 96000}, //
        {nan, Call::Refused, false, 0.0, 96000},      //
        {inf, Call::Refused, false, 0.0, 96000},      //
        {0.0, Call::None, true, 88200.0, 88200},      // a usable reported rate is used
        {0.0, Call::None, false, 0.0, 88200},         // and kept
        {37800.0, Call::Taken, true, 22050.0, 22050}, // the time information wins
        {0.0, Call::None, true, -1.0, 22050},         //
    };
    TestCore audio;
    std::vector<float> l, r;
    for (const Step& s : steps) {
        if (s.call != Call::None) {
            EXPECT_EQ(audio.core.setSampleRate(s.set), s.call == Call::Taken) << s.set;
        }
        const HostTime time{s.timeRate, 0.0, 120.0, false};
        audio.block(l, r, 64, s.hasTime ? &time : nullptr);
        EXPECT_EQ(audio.core.params().sample_rate, s.expected)
            << s.set << " " << s.hasTime << " " << s.timeRate;
    }
}

// Without time information a set rate tunes the voice: A4 sounds at its
// pitch, not at the engine rate's.
TEST(CoreRender, ASetRateKeepsThePitchWithoutTimeInformation) {
    double reference = 0.0;
    for (float rate : {44100.0f, 48000.0f, 96000.0f}) {
        TestCore audio(rate);
        audio.core.setSampleRate(rate);
        audio.core.applyParameter(param::drift_amount, 0.0f);
        audio.core.processMidi(0x90, 69, 100, 0);
        std::vector<float> left;
        while (left.size() < static_cast<size_t>(rate))
            audio.record(left, 512);
        const double hz = measuredFrequency(left, rate, static_cast<size_t>(rate * 0.3f));
        if (reference == 0.0) reference = hz;
        ASSERT_GT(reference, 50.0);
        EXPECT_NEAR(cents(hz, reference), 0.0, 1.0) << rate << ": " << hz << " Hz";
    }
}

TEST(CoreRender, GateIndicatorIsPassedOnWhenItChanges) {
    TestCore audio;
    std::vector<float> l(1, 7.0f), r(1, 7.0f);
    float* outputs[2] = {l.data(), r.data()};
    audio.core.render(audio.sampleRate, nullptr, outputs, 0);
    EXPECT_EQ(audio.listener.gateLeds, std::vector<int32_t>{0}) << "first block";
    EXPECT_EQ(l[0], 7.0f) << "a block of 0 frames writes nothing";
    audio.block(l, r, 64);
    EXPECT_EQ(audio.listener.gateLeds.size(), 1u);
    audio.noteOn(60, 90);
    audio.block(l, r, 64);
    EXPECT_EQ(audio.listener.gateLeds, (std::vector<int32_t>{0, 10}));
    audio.block(l, r, 64);
    EXPECT_EQ(audio.listener.gateLeds.size(), 2u);
}

} // namespace
