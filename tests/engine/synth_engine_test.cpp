/*
 * Plays whole engines through a harness and checks the rendered streams together with the
 * counters, ring positions and voice state behind them. The tests queue note events at host-frame
 * offsets, render one or more blocks, then read the result; the harness appends each block to left
 * and right, so an index there counts frames from the first render. Several tests feed two engines
 * the same events, one in a single call and one in pieces, and demand bit-equal streams, which
 * holds only if the state carried between calls is independent of the block size.
 */
#include "engine_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

TEST(SynthEngine, ZeroFrameCallRendersNothingAndSetsTheGate) {
    EngineHarness h;
    h.params.gate = 1; // "On"
    h.noteOn(60);
    float left = 7.0f, right = 7.0f;
    float* outputs[2] = {&left, &right};
    // With no frames asked for, no engine sample runs, so the queued note stays pending. The gate
    // light is written all the same, and gate 1 lights it without a held key.
    h.engine->render(outputs, 0);
    EXPECT_EQ(h.engine->sampleCounter, 0);
    EXPECT_EQ(h.engine->output->heldFrames(), 0);
    EXPECT_EQ(left, 7.0f); // nothing copied
    EXPECT_EQ(right, 7.0f);
    EXPECT_FALSE(h.engine->notes().head().held); // waits for an engine sample
    EXPECT_EQ(h.display.gateLed, 10);
    h.render(1);
    EXPECT_TRUE(h.engine->notes().head().held);
}

TEST(SynthEngine, AtTheEngineRateEachCallRendersExactlyItsFrames) {
    EngineHarness h;
    h.params.noise_on = 1;
    h.noteOn(60);
    // The sizes add up to 568, below the 1024 at which the counter wraps, so plain addition
    // predicts its value.
    for (int32_t frames : {1, 64, 500, 3}) { // within one ageing period of the counter
        const int32_t before = h.engine->sampleCounter;
        h.render(frames);
        EXPECT_EQ(h.engine->sampleCounter, before + frames);
        EXPECT_EQ(h.engine->output->heldFrames(), 0);
    }
    EXPECT_NE(h.left.back(), 0.0f);
}

struct GateCase {
    const char* name;
    // 0 is legato, 1 is on and 2 is retrigger, as the case names pair them.
    int32_t gate;
    bool keyDown;
    int32_t led;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in a failure instead of
// the raw bytes.
void PrintTo(const GateCase& c, std::ostream* os) {
    *os << c.name;
}

class GateIndicator : public testing::TestWithParam<GateCase> {};

TEST_P(GateIndicator, ShowsAHeldKeyOrTheOnGate) {
    const GateCase& c = GetParam();
    EngineHarness h;
    h.params.gate = c.gate;
    h.noteOn(60);
    // Frame 5 lies inside the 16 rendered below, so the light is read after the release has acted.
    if (!c.keyDown) h.noteOff(60, 5);
    h.render(16);
    EXPECT_EQ(h.display.gateLed, c.led);
}

INSTANTIATE_TEST_SUITE_P(Cases, GateIndicator,
                         testing::Values(GateCase{"LegatoHeld", 0, true, 10},
                                         GateCase{"LegatoReleased", 0, false, 0},
                                         GateCase{"RetriggerHeld", 2, true, 10},
                                         GateCase{"OnReleased", 1, false, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SynthEngine, GateOnLightsWithNoKeyAtAll) {
    EngineHarness h;
    h.params.gate = 1;
    h.render(1);
    EXPECT_EQ(h.display.gateLed, 10);
    h.params.gate = 0;
    h.render(1);
    EXPECT_EQ(h.display.gateLed, 0);
}

TEST(SynthEngine, WavetablesAgeOnTheFirstSampleAndEvery1024thAcrossCalls) {
    EngineHarness h;
    uint8_t& age = h.engine->wavetableCache->ages[1][500];
    age = 5;
    h.render(1);
    EXPECT_EQ(age, 4); // the very first engine sample
    h.render(1000);
    h.render(23);
    EXPECT_EQ(age, 4); // samples 2 to 1024
    h.render(1);
    EXPECT_EQ(age, 3); // sample 1025
    h.render(2048);
    EXPECT_EQ(age, 1); // samples 2049 and 3073
    // Samples 3074 to 8073 hold four more ageings, at 4097, 5121, 6145 and 7169. The first takes 1
    // to 0; the others must leave it there, as an unsigned byte would wrap to 255.
    h.render(5000);
    EXPECT_EQ(age, 0); // never below 0
}

// A voice at rest: exact zeros, and nothing of the voice moves.
TEST(SynthEngine, SilenceIsExactZerosAndTheVoiceStandsStill) {
    EngineHarness h;
    h.params.noise_on = 1;
    h.params.lfo_sync = 2;
    // Note 72 sounds, released at once: a pitch step would glide towards it.
    h.noteOn(72);
    h.noteOff(72);
    // Applies both queued events without rendering, so the snapshots below are taken with the
    // released note 72 already at the head.
    h.engine->processNotesAt(0);
    h.engine->lfo.phase = 0.3;
    const double glide = h.engine->pitch.glide();
    // A copy, not a reference, so that it keeps the phases from before the render.
    const EngineFrame phase = h.engine->oscillatorBank->phase;
    h.render(3000);
    EXPECT_TRUE(std::all_of(h.left.begin(), h.left.end(), [](float x) { return x == 0.0f; }));
    EXPECT_TRUE(std::all_of(h.right.begin(), h.right.end(), [](float x) { return x == 0.0f; }));
    EXPECT_EQ(h.engine->noiseSource.seed(), 0); // the noise never ran
    EXPECT_EQ(h.engine->lfo.phase, 0.3);
    EXPECT_EQ(h.engine->pitch.glide(), glide);
    for (int32_t lane = 0; lane < 4; ++lane)
        EXPECT_EQ(h.engine->oscillatorBank->phase.lane[lane], phase.lane[lane]);

    const auto& filterInput = h.engine->filterChain.lowPass[1]->inputRing;
    EXPECT_EQ(filterInput.writeIndex, 0);

    // A note sounds; after its release the voice falls silent again and stops.
    h.noteOn(60);
    h.noteOff(60, 500);
    h.render(3000);
    // Frame 100 of the second render, well ahead of the release at 500.
    EXPECT_NE(h.left[3000 + 100], 0.0f);
    const int32_t seed = h.engine->noiseSource.seed();
    const int32_t filterPosition = filterInput.writeIndex;
    EXPECT_NE(seed, 0);
    EXPECT_NE(filterPosition, 0);
    const size_t end = h.left.size();
    // The seed and the write position stay put for this whole call, so the release must have run
    // out within the 3000 frames before it.
    h.render(3000);
    EXPECT_EQ(h.engine->noiseSource.seed(), seed);
    EXPECT_EQ(filterInput.writeIndex, filterPosition);
    EXPECT_TRUE(std::all_of(h.left.begin() + end, h.left.end(), [](float x) { return x == 0.0f; }));
    EXPECT_TRUE(
        std::all_of(h.right.begin() + end, h.right.end(), [](float x) { return x == 0.0f; }));
}

// Engine samples rendered by the last call, from the 1..1024 counter.
int32_t samplesRendered(const SynthEngine& e, int32_t counterBefore) {
    // Adding 1024 keeps the difference from going negative across a wrap: from 1000 to 417 gives
    // 417 - 1000 + 1024 = 441. A call of 1024 or more samples would read too low.
    return (e.sampleCounter - counterBefore + 1024) % 1024;
}

TEST(SynthEngine, AtAHigherHostRateACallRendersFewerEngineSamples) {
    EngineHarness h(48000);
    h.params.noise_on = 1;
    h.noteOn(60);
    int32_t total = 0;
    for (int32_t call = 0; call < 100; ++call) {
        const int32_t before = h.engine->sampleCounter;
        h.render(480);
        const int32_t rendered = samplesRendered(*h.engine, before);
        // 480 frames at 48000 Hz last as long as 441 engine samples at 44100 Hz. One call may be
        // off by a sample or two, but the error must not add up over the hundred calls.
        EXPECT_NEAR(rendered, 441, 2) << call;
        total += rendered;
    }
    // Over many calls the engine keeps in step with the host.
    EXPECT_NEAR(total, 44100, 8);
    EXPECT_LE(h.engine->output->heldFrames(), 2);
}

// A note event acts where the output reaches its host frame, at every rate:
// inside a block it sounds exactly as at frame 0 of a block split there.
TEST(SynthEngine, AnEventInsideABlockActsWhereTheOutputReachesItsFrame) {
    for (int32_t rate : {22050, 37800, 48000, 96000, 192000}) {
        EngineHarness inside(rate), split(rate);
        for (EngineHarness* h : {&inside, &split}) {
            h->params.noise_on = 1;
            // A silent block first, so the event falls in a stream already under way.
            h->render(512);
        }
        inside.noteOn(60, 400);
        inside.render(512);
        // 400 and 112 frames make up the same 512, with the note at frame 0 of the second piece.
        split.render(400);
        split.noteOn(60, 0);
        split.render(112);
        for (EngineHarness* h : {&inside, &split})
            h->render(512);
        EXPECT_TRUE(inside.left == split.left) << rate;
        // Silent until the event's frame (the resampler adds its latency on top).
        EXPECT_TRUE(std::all_of(inside.left.begin(), inside.left.begin() + 512 + 400, [](float x) {
            return x == 0.0f;
        })) << rate;
        // Guards against a match of two silent streams.
        EXPECT_TRUE(std::any_of(inside.left.begin() + 1024, inside.left.end(), [](float x) {
            return x != 0.0f;
        })) << rate;
    }
}

// Calls beyond one render's limits give the same stream as many small calls.
struct LongCallCase {
    const char* name;
    int32_t sampleRate;
    int32_t frames;
};

void PrintTo(const LongCallCase& c, std::ostream* os) {
    *os << c.name;
}

class LongCalls : public testing::TestWithParam<LongCallCase> {};

TEST_P(LongCalls, MatchSmallCalls) {
    const LongCallCase& c = GetParam();
    EngineHarness single(c.sampleRate), pieces(c.sampleRate);
    for (EngineHarness* h : {&single, &pieces}) {
        h->params.noise_on = 1;
        h->params.noise_circuit = 2;
        h->setKnob(&ParameterBlock::volume_release, &ParameterBlock::volume_release_smoothed, 0.8f);
        h->noteOn(48);
        // The two streams part ways only after this, with the note already sounding.
        h->render(100);
    }
    single.render(c.frames);
    // The last piece takes what is left: 32767 frames are 32 pieces of 1000 and one of 767.
    for (int32_t done = 0; done < c.frames; done += 1000)
        pieces.render(std::min(1000, c.frames - done));
    ASSERT_EQ(single.left.size(), pieces.left.size());
    EXPECT_TRUE(single.left == pieces.left);
    EXPECT_TRUE(single.right == pieces.right);
    // The note is never released, so a silent end would mean the voice was lost on the way.
    EXPECT_NE(single.left.back(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, LongCalls,
                         testing::Values(LongCallCase{"EngineRateRingLimit", 44100, 32767},
                                         LongCallCase{"EngineRateLong", 44100, 100000},
                                         LongCallCase{"HigherRateLong", 96000, 70000},
                                         LongCallCase{"LowerRateManySamples", 11025, 20000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SynthEngine, EventsOfALongCallKeepTheirOffsets) {
    EngineHarness single, pieces;
    for (EngineHarness* h : {&single, &pieces})
        h->params.noise_on = 1;
    // Offsets 40000 and 90000 are the starts of blocks 40 and 90 of 1000 frames, where the other
    // engine gets the same events at offset 0.
    single.noteOn(60, 40000);
    single.noteOff(60, 90000);
    single.render(100000);
    for (int32_t block = 0; block < 100; ++block) {
        if (block == 40) pieces.noteOn(60, 0);
        if (block == 90) pieces.noteOff(60, 0);
        pieces.render(1000);
    }
    EXPECT_EQ(single.left[39999], 0.0f);
    EXPECT_NE(single.left[40010], 0.0f);
    EXPECT_TRUE(single.left == pieces.left);
    EXPECT_TRUE(single.right == pieces.right);
}

} // namespace
