/*
 * Checks how a block of audio is rendered while two synth engines trade places. The crossfade mix
 * and the synced LFO phase are tested first as plain functions, then whole blocks are run through
 * PluginAudio, which holds engines A and B with a parameter block for each. A structural change
 * seen at a block start makes the spare engine current, and crossfadePosition and crossfadeFrame
 * then carry the fade from block to block until the position reaches 1. Tests that need a steady
 * state call settle first, because the very first block already starts such a fade.
 */
#include "params/parameters.h"
#include "plugin/audio_block.h"
#include "plugin/crossfade.h"
#include "plugin_audio_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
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
    // The sizes run on across the end of the fade. At 44100 Hz the first three blocks cover 398
    // frames, so the block of 4096 spans frames 398 to 4493 and the fade has to stop inside it, at
    // 4410. The 0 checks that an empty block leaves the fade where it was.
    const int32_t blockPattern[] = {1, 64, 333, 4096, 0, 1000, 7};
    for (const Case& c : cases) {
        // Position and frame live outside the block loop because mixCrossfade keeps its progress
        // in them; resetting them per block would restart the fade.
        float position = 0.0f;
        int32_t frame = 0;
        std::vector<float> weights;
        for (int32_t b = 0; weights.size() < static_cast<size_t>(c.frames) + 100; ++b) {
            const int32_t frames = blockPattern[b % std::size(blockPattern)];
            // The spare element stays 0 while the outgoing signal there is 1, so a mix that runs
            // one frame too far during the fade shows up in it.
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
        EXPECT_GT(weights[c.frames - 1], 0.0f) << c.sampleRate;
        // Exact equality, with no tolerance: from frame 4410 on (at 44100 Hz) the outgoing engine
        // must add nothing, while frame 4409 still has a weight of 1/4410.
        for (size_t n = c.frames; n < weights.size(); ++n)
            ASSERT_EQ(weights[n], 0.0f) << c.sampleRate << " Hz, frame " << n;
        EXPECT_GE(position, 1.0f);
    }
}

// A rate that gives no usable fade length must jump straight to position 1 and leave the samples
// alone. Loops that render until the position reaches 1, as settle does, would otherwise never
// finish.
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

// The expected phase is the fraction of ppq * 60 / tempo * rateHz. Beat 3 at 120 bpm is 1.5 s, or
// 1.5 cycles at 1 Hz, giving 0.5; beat -0.5 is -0.25 s and wraps upwards to 0.75.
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
    for (const Case& c : cases) {
        // Starts outside the valid range, so returning true without writing a phase fails the
        // checks below.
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
    // Each record spoils one value. 1e39 is finite as a double but lies beyond the largest float,
    // about 3.4e38, and has to be refused as well.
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

// Renders blocks until the first block's crossfade has ended.
void settle(PluginAudio& audio) {
    // The block comes before the test of the position, since the first block is what starts the
    // fade. At 44100 Hz the 4410 frames take nine blocks of 512.
    std::vector<float> l, r;
    do
        audio.block(l, r, 512);
    while (audio.crossfadePosition < 1.0f);
}

TEST(AudioBlock, FirstBlockExchangesAndFadesOverATenthOfASecond) {
    for (float rate : {44100.0f, 48000.0f}) {
        PluginAudio audio(rate);
        std::vector<float> l, r;
        audio.block(l, r, 100);
        EXPECT_EQ(audio.engine, audio.engineB.get());
        EXPECT_EQ(audio.params, &audio.blockB);
        EXPECT_EQ(audio.blockB.a4_frequency, 440.0f);
        int32_t total = 100;
        // The number of blocks used depends on the rate. At 44100 Hz the fade ends within the 4096
        // block, at a total of 4530 frames; at 48000 Hz it needs 4800, so the blocks of 64 and
        // 1000 are rendered too.
        for (int32_t frames : {333, 1, 4096, 64, 1000})
            if (audio.crossfadePosition < 1.0f) {
                audio.block(l, r, frames);
                total += frames;
            }
        EXPECT_GE(audio.crossfadePosition, 1.0f);
        // The frame counter stops at the fade length even when the block goes on past it.
        EXPECT_EQ(audio.crossfadeFrame, static_cast<int32_t>(rate / 10)) << rate;
        EXPECT_GE(total, audio.crossfadeFrame);
    }
}

TEST(AudioBlock, OnlyAStructuralChangeSeenAtABlockStartExchanges) {
    PluginAudio audio;
    settle(audio);
    std::vector<float> l, r;
    SynthEngine* const current = audio.engine;

    // Every parameter but the eight switches, moved and rendered.
    for (int32_t index = 0; index < kNumParameters; ++index) {
        // A fresh block finds the structural parameters by their effect: if setting this index to
        // 0.9 changes the cached structure, it is skipped. The others are moved in the live block
        // and stay moved, so the changes pile up over the loop.
        ParameterBlock probe;
        int32_t cache[kStructuralCount];
        cacheStructure(probe, cache);
        applyParameterValue(probe, index, 0.9f);
        if (structureChanged(probe, cache)) continue;
        applyParameterValue(*audio.params, index, 0.9f);
        audio.block(l, r, 64);
        EXPECT_EQ(audio.engine, current) << "parameter " << index;
        EXPECT_EQ(audio.crossfadePosition, 1.0f) << "parameter " << index;
    }

    // Changed and changed back between two blocks.
    applyParameterValue(*audio.params, param::osc3_on, 1.0f);
    applyParameterValue(*audio.params, param::osc3_on, 0.0f);
    audio.block(l, r, 64);
    EXPECT_EQ(audio.engine, current);

    applyParameterValue(*audio.params, param::filter_circuit, 0.2f);
    audio.block(l, r, 64);
    EXPECT_NE(audio.engine, current);
    EXPECT_LT(audio.crossfadePosition, 1.0f);
}

TEST(AudioBlock, AChangeDuringACrossfadeRestartsItWithTheRolesExchanged) {
    PluginAudio audio;
    std::vector<float> l, r;
    audio.block(l, r, 1000);
    ASSERT_EQ(audio.engine, audio.engineB.get());
    // Written through params, which points to blockB by now. The check on blockA below shows that
    // the setting moves along with the exchange.
    applyParameterValue(*audio.params, param::noise_on, 1.0f);
    audio.block(l, r, 256);
    EXPECT_EQ(audio.engine, audio.engineA.get()) << "the engine fading out comes back";
    EXPECT_EQ(audio.spareEngine, audio.engineB.get());
    EXPECT_EQ(audio.params, &audio.blockA);
    EXPECT_EQ(audio.blockA.noise_on, 1);
    // A fade that carried on instead would stand at 1256.
    EXPECT_EQ(audio.crossfadeFrame, 256) << "the fade started again at 0";
}

// A held note sounds in the current engine; a note-off sent after an exchange
// reaches only the incoming engine, so the outgoing one keeps sounding until
// the fade has faded it out, and not one frame longer.
TEST(AudioBlock, TheOutgoingEngineSoundsUntilTheFadeEnds) {
    PluginAudio audio;
    // Both blocks get a release of 0, as either engine may be the one that receives the note-off.
    for (ParameterBlock* block : {&audio.blockA, &audio.blockB}) {
        applyParameterValue(*block, param::volume_release, 0.0f);
        applyParameterValue(*block, param::release_on, 0.0f);
    }
    std::vector<float> l, r, recording;
    audio.engine->queueNote(0, 57, 100);
    settle(audio);
    audio.record(recording, 512);
    // Two neighbouring samples are added so that a single zero crossing does not pass for silence.
    ASSERT_GT(std::fabs(recording.back()) + std::fabs(recording[recording.size() - 2]), 0.0f);

    applyParameterValue(*audio.params, param::osc2_on, 1.0f);
    // Emptied so that index 0 is the first frame of the new fade, which makes lastSound below a
    // fade frame number.
    recording.clear();
    audio.record(recording, 100);
    audio.engine->queueNote(0, 57, 0);
    for (int32_t frames : {5000, 64})
        audio.record(recording, frames);

    int32_t lastSound = -1;
    for (int32_t n = 0; n < static_cast<int32_t>(recording.size()); ++n)
        if (recording[n] != 0.0f) lastSound = n;
    // Frame 4409 is the last with a weight above 0. The incoming engine must also be silent by
    // then, or the last sound would come later.
    EXPECT_EQ(lastSound, 4409);
}

// A block longer than the fade buffers mixes exactly like the same frames
// rendered in blocks that fit them.
TEST(AudioBlock, LongBlocksCrossfadeInPieces) {
    PluginAudio whole, pieces;
    for (PluginAudio* audio : {&whole, &pieces})
        audio->engine->queueNote(0, 45, 100);
    std::vector<float> a, b;
    whole.record(a, 10000);
    for (int32_t frames : {4096, 4096, 1808})
        pieces.record(b, frames);
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(a, b);
    EXPECT_EQ(whole.crossfadeFrame, 4410);
    // Two silent recordings would also be equal, so the note has to be heard for the comparison to
    // mean anything.
    bool sounds = false;
    for (float x : a)
        sounds = sounds || x != 0.0f;
    EXPECT_TRUE(sounds);
}

TEST(AudioBlock, TimeInformationFeedsTheBlockAndTheSyncedLfo) {
    PluginAudio audio;
    applyParameterValue(*audio.params, param::lfo_sync, 1.0f);
    std::vector<float> l, r;
    // The fraction in 48000.9 shows that the rate is cut to a whole number, not rounded up to
    // 48001.
    const HostTime playing{48000.9, 1.0, 120.0, true};
    audio.block(l, r, 64, &playing);
    EXPECT_EQ(audio.params->sample_rate, 48000);
    EXPECT_EQ(audio.params->tempo, 120.0f);
    // The LFO stands still while no note sounds, so the phase set stays.
    const double period = 1.0 / audio.engine->lfoRateHz;
    // Beat 1 at 120 bpm is 0.5 s. With a period of 0.4 s, for example, 0.1 s would be left over
    // and the phase would be 0.25.
    EXPECT_NEAR(audio.engine->lfoPhase, std::fmod(0.5, period) / period, 1e-9);

    struct Case {
        HostTime time;
        int32_t lfoSync;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // One condition is missing in each case: the song is not playing, the sync setting is 2
    // instead of 3, or the tempo is 0 or NaN.
    const Case untouched[] = {{{44100.0, 2.5, 120.0, false}, 3},
                              {{44100.0, 2.5, 120.0, true}, 2},
                              {{44100.0, 2.5, 0.0, true}, 3},
                              {{44100.0, 2.5, nan, true}, 3}};
    for (const Case& c : untouched) {
        applyParameterValue(*audio.params, param::lfo_sync, c.lfoSync / 3.0f);
        audio.engine->lfoPhase = 0.125;
        audio.block(l, r, 64, &c.time);
        EXPECT_EQ(audio.engine->lfoPhase, 0.125) << c.time.tempo << " " << c.lfoSync;
        EXPECT_EQ(audio.params->tempo, 120.0f) << "an unusable tempo keeps the last one";
    }

    // The values of a record are judged one by one: the NaN rate leaves 44100 in place, while the
    // tempo of 90 is still taken, even with the song stopped.
    const HostTime broken{nan, 0.0, 90.0, false};
    audio.block(l, r, 64, &broken);
    EXPECT_EQ(audio.params->sample_rate, 44100);
    EXPECT_EQ(audio.params->tempo, 90.0f);
    audio.block(l, r, 64, nullptr);
    EXPECT_EQ(audio.params->tempo, 90.0f);
}

TEST(AudioBlock, GateIndicatorIsPassedOnWhenItChanges) {
    PluginAudio audio;
    std::vector<float> l(1, 7.0f), r(1, 7.0f);
    float* outputs[2] = {l.data(), r.data()};
    // The first block reports the indicator even though it is 0, so the receiver gets a starting
    // value; later blocks report it when it differs from lastGateLed.
    EXPECT_TRUE(renderAudioBlock(audio.members, nullptr, outputs, 0)) << "first block";
    EXPECT_EQ(l[0], 7.0f) << "a block of 0 frames writes nothing";
    EXPECT_EQ(audio.lastGateLed, 0);
    EXPECT_FALSE(audio.block(l, r, 64));
    audio.engine->queueNote(0, 60, 90);
    EXPECT_TRUE(audio.block(l, r, 64));
    EXPECT_EQ(audio.lastGateLed, 10);
    EXPECT_FALSE(audio.block(l, r, 64));
}

} // namespace
