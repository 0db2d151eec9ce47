/*
 * Checks the envelope at two levels. Some tests drive an Envelope by itself: they fill a
 * ParameterBlock, call updateRates or trigger, then tick it with the key state and read its
 * fields. The others play it through EngineHarness and read the volume envelope from the trace,
 * one value per engine sample. The direct tests give times in seconds and sustain on a scale where
 * 5 is half, while the engine tests set knob positions from 0 to 1 together with their smoothed
 * copies.
 */
#include "engine/envelope.h"
#include "engine_harness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Holds for the harness's default rate of 44100 Hz, where one rendered frame is one engine sample.
constexpr double kEngineSample = 1.0 / 44100.0;

struct LengthCase {
    // Also the suffix of the generated test's name, so it must be unique and use only letters,
    // digits and underscores.
    const char* name;
    float seconds; // attack, decay and release time alike
    int32_t releaseOn;
    // The expected decay fits 7.752137 x (2t - 0.001) and the release 7.752137 x 2t: t = 0.001
    // gives 0.0077521 and 0.0155043, t = 10 gives 155.035 and 155.043. With releaseOn at 0 the
    // release is 0.0387607 whatever t is.
    double attack, decay, release; // expected segment lengths, s
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LengthCase; without it a failure prints the struct's raw bytes.
void PrintTo(const LengthCase& c, std::ostream* os) {
    *os << c.name;
}

class EnvelopeLengths : public testing::TestWithParam<LengthCase> {};

TEST_P(EnvelopeLengths, FollowTheKnobTimes) {
    const LengthCase& c = GetParam();
    ParameterBlock params;
    // Filter and volume get the same time, so one set of expected lengths serves both envelope
    // kinds.
    for (float ParameterBlock::*field :
         {&ParameterBlock::filter_attack_seconds, &ParameterBlock::filter_decay_seconds,
          &ParameterBlock::filter_release_seconds, &ParameterBlock::volume_attack_seconds,
          &ParameterBlock::volume_decay_seconds, &ParameterBlock::volume_release_seconds})
        params.*field = c.seconds;
    params.release_on = c.releaseOn;
    for (int32_t kind : {0, 1}) {
        Envelope envelope(kind, &params);
        envelope.updateRates();
        // A relative part for float rounding and for the six digits of the long expected values,
        // plus an absolute part for the short ones, which are written to seven decimals.
        const double tolerance = c.attack * 2e-6 + 1e-7;
        EXPECT_NEAR(envelope.segmentLength[0], c.attack, tolerance) << "kind " << kind;
        EXPECT_NEAR(envelope.segmentLength[1], c.decay, c.decay * 2e-6 + 1e-7) << "kind " << kind;
        EXPECT_NEAR(envelope.segmentLength[2], c.release, c.release * 2e-6 + 1e-7)
            << "kind " << kind;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EnvelopeLengths,
    testing::Values(LengthCase{"Minimum", 0.001f, 1, 0.0010154, 0.0077521, 0.0155043},
                    LengthCase{"Maximum", 10.0f, 1, 20.3076, 155.035, 155.043},
                    LengthCase{"FixedReleaseShort", 0.001f, 0, 0.0010154, 0.0077521, 0.0387607},
                    LengthCase{"FixedReleaseLong", 10.0f, 0, 20.3076, 155.035, 0.0387607}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Envelope, SustainLevelAtHalfKnob) {
    ParameterBlock params;
    params.filter_sustain_scaled = 5.0f;
    params.volume_sustain_scaled = 5.0f;
    Envelope filter(0, &params), volume(1, &params);
    filter.updateRates();
    volume.updateRates();
    // Half of the scale is 0.5, and its cube 0.125; floats hold both exactly, so equality is fair
    // here.
    EXPECT_EQ(filter.level[2], 0.5f);
    EXPECT_EQ(volume.level[2], 0.125f); // the volume sustain is cubed
}

// Plays one note with noise through a fresh engine in a single block and
// reads the volume envelope per engine sample. The envelopes step on every
// second engine sample, so a segment boundary is known to within the two
// samples around it; the midpoint is then within one engine sample.
class EnvelopeInEngine : public testing::Test {
protected:
    EngineHarness h;
    static constexpr int32_t kNoteOn = 1; // a stepping sample: the attack starts here
    // The key is held for 1000 samples, about 22.7 ms, well past the 8.8 ms of the shortest attack
    // and decay. The 2999 samples left, 68 ms, outlast the fixed release of 38.8 ms.
    static constexpr int32_t kNoteOff = 1001;
    static constexpr int32_t kFrames = 4000;

    void SetUp() override {
        // Noise alone and unfiltered, so its level bound holds.
        h.params.osc1_on = 0;
        h.params.filter_circuit = 2;
        h.params.noise_on = 1;
        h.params.noise_circuit = 1;
        // Position 0 stands for the shortest time, so the tests below expect the lengths of the
        // "Minimum" case above.
        h.setKnob(&ParameterBlock::volume_attack, &ParameterBlock::volume_attack_smoothed, 0.0f);
        h.setKnob(&ParameterBlock::volume_decay, &ParameterBlock::volume_decay_smoothed, 0.0f);
        h.setKnob(&ParameterBlock::volume_release, &ParameterBlock::volume_release_smoothed, 0.0f);
    }

    void play() { h.renderTraced(kFrames, {{kNoteOn, 60, 100}, {kNoteOff, 60, 0}}); }

    // Valid only after play(), which fills the trace.
    double envelopeAt(int32_t i) const { return h.trace[i].volumeEnvelope; }

    // Seconds from `from` to the midpoint before the first sample at or after
    // `from` whose envelope value satisfies reached.
    template <typename Predicate> double timeUntil(int32_t from, Predicate reached) const {
        // A first match at i = 47 counted from 1 gives 45 samples, 1.0204 ms. A match at from
        // itself would give minus one sample.
        for (int32_t i = from; i < kFrames; ++i)
            if (reached(envelopeAt(i))) return (i - 1 - from) * kEngineSample;
        // Fatal assertions need a function returning void, so this records the failure and goes
        // on.
        ADD_FAILURE() << "never reached";
        return 0.0;
    }
};

TEST_F(EnvelopeInEngine, AttackEndsAtItsLength) {
    // With full sustain the decay stays at 1.0, so the end of the attack cannot slip by between
    // two envelope steps.
    h.setKnob(&ParameterBlock::volume_sustain, &ParameterBlock::volume_sustain_smoothed, 1.0f);
    play();
    EXPECT_LT(envelopeAt(kNoteOn + 20), 1.0);
    EXPECT_NEAR(timeUntil(kNoteOn, [](double v) { return v == 1.0; }), 0.0010154, kEngineSample);
}

TEST_F(EnvelopeInEngine, DecayReachesSustainAndReleaseReachesZero) {
    h.setKnob(&ParameterBlock::volume_sustain, &ParameterBlock::volume_sustain_smoothed, 0.5f);
    play();
    // Equality matters: the attack also rises past 0.125, so a test for "at least" would stop
    // there.
    EXPECT_NEAR(timeUntil(kNoteOn, [](double v) { return v == 0.125; }), 0.0010154 + 0.0077521,
                kEngineSample);
    EXPECT_EQ(envelopeAt(kNoteOff - 1), 0.125);
    EXPECT_NEAR(timeUntil(kNoteOff, [](double v) { return v == 0.0; }), 0.0155043, kEngineSample);
}

TEST_F(EnvelopeInEngine, ReleaseOffHasItsFixedLength) {
    h.params.release_on = 0;
    // The longest release knob setting, about 155 s if it were obeyed, shows that the fixed length
    // ignores the knob.
    h.setKnob(&ParameterBlock::volume_release, &ParameterBlock::volume_release_smoothed, 1.0f);
    play();
    EXPECT_NEAR(timeUntil(kNoteOff, [](double v) { return v == 0.0; }), 0.0387607, kEngineSample);
}

TEST_F(EnvelopeInEngine, NoiseSoundsUnderTheEnvelopeAndSilenceIsExactZero) {
    h.params.filter_circuit = 2; // "Bypass": the mixer reaches the output unfiltered
    play();
    int32_t audible = 0;
    for (int32_t i = 0; i < kFrames; ++i) {
        const double v = envelopeAt(i);
        // The trace and the output share their index because each traced sample renders exactly
        // one frame.
        if (v > SynthEngine::kSilenceThreshold) {
            ++audible;
            EXPECT_NE(h.left[i], 0.0f) << i;
            // White noise within +-1 at full level: 0.6 x 0.333 x gain 2.25 x 0.75^3 x v.
            EXPECT_LE(std::abs(h.left[i]), 0.6 * 0.333 * 2.25 * std::pow(0.75, 6) * v * 1.0001)
                << i;
        } else {
            EXPECT_EQ(h.left[i], 0.0f) << i;
        }
        EXPECT_EQ(h.left[i], h.right[i]) << i;
    }
    // Makes sure the audible branch really ran, since a silent render would pass every check in
    // the loop.
    EXPECT_GT(audible, 1000);
    EXPECT_EQ(envelopeAt(kFrames - 1), 0.0);
}

TEST(Envelope, OddSamplesHoldTheValue) {
    EngineHarness h;
    h.setKnob(&ParameterBlock::volume_attack, &ParameterBlock::volume_attack_smoothed, 0.3f);
    h.renderTraced(200, {{1, 60, 100}});
    // The note starts at sample 1, so steps fall on odd samples and each even one repeats its
    // predecessor. The last i is 198, which keeps i + 1 inside the 200 traced samples.
    for (int32_t i = 2; i < 199; i += 2) {
        EXPECT_EQ(h.trace[i].volumeEnvelope, h.trace[i - 1].volumeEnvelope) << i; // odd counter
        EXPECT_GT(h.trace[i + 1].volumeEnvelope, h.trace[i].volumeEnvelope) << i; // rising attack
    }
}

TEST(Envelope, KeyReleasedDuringAttackReleasesFromTheLastHeldValue) {
    ParameterBlock params;
    // Long enough that 100 ticks end well inside the attack.
    params.volume_attack_seconds = 0.1f;
    Envelope envelope(1, &params);
    envelope.trigger(false);
    float held = 0.0f;
    for (int32_t k = 0; k < 100; ++k)
        held = envelope.tick(true);
    ASSERT_GT(held, 0.0f);
    const float next = envelope.tick(false);
    EXPECT_EQ(envelope.stage, 2);
    // Segments count from 1 here, attack, decay, release, while segmentLength counts from 0.
    EXPECT_EQ(envelope.segmentIndex, 3);
    // The release starts from the value of the last held tick.
    EXPECT_NEAR(next, held, held * 0.01f);
    EXPECT_LT(next, held + 0.01f);
}

TEST(Envelope, ReleaseEndsInExactZeroThenRests) {
    ParameterBlock params;
    Envelope envelope(1, &params);
    envelope.trigger(false);
    for (int32_t k = 0; k < 400; ++k)
        envelope.tick(true);
    EXPECT_EQ(envelope.stage, 1);
    int32_t ticks = 0;
    // The limit keeps a release that never ends from hanging the test; the stage check below then
    // fails.
    while (envelope.stage != 3 && ticks < 10000) {
        envelope.tick(false);
        ++ticks;
    }
    // Stage 3 marks the release as run out with its last value still standing; one more tick
    // writes the zero and moves to stage 4.
    EXPECT_GT(envelope.value, 0.0f);
    EXPECT_EQ(envelope.tick(false), 0.0f);
    EXPECT_EQ(envelope.stage, 4);
    EXPECT_EQ(envelope.tick(true), 0.0f); // only a trigger restarts it
    EXPECT_EQ(envelope.stage, 4);
}

// With a key already held only gate 2 restarts the envelope; with none held, gates 0 and 1 restart
// it too.
struct TriggerCase {
    const char* name;
    int32_t gate;
    bool keyWasHeld;
    bool restarts;
};

void PrintTo(const TriggerCase& c, std::ostream* os) {
    *os << c.name;
}

class EnvelopeTrigger : public testing::TestWithParam<TriggerCase> {};

TEST_P(EnvelopeTrigger, RestartsUnlessLegato) {
    const TriggerCase& c = GetParam();
    ParameterBlock params;
    params.gate = c.gate;
    Envelope envelope(1, &params);
    envelope.trigger(false);
    // Moves value and elapsed time away from zero, so that a restart can be told from a trigger
    // that was ignored.
    for (int32_t k = 0; k < 50; ++k)
        envelope.tick(true);
    const float valueBefore = envelope.value;
    const float elapsedBefore = envelope.elapsedTime;
    envelope.trigger(c.keyWasHeld);
    if (c.restarts) {
        EXPECT_EQ(envelope.stage, 0);
        EXPECT_EQ(envelope.elapsedTime, 0.0f);
        // Levels here run to 100 while value runs to 1, so a value of 0.3 restarts from 30.
        // Starting there avoids a jump in loudness.
        EXPECT_EQ(envelope.startLevel, 100.0f * valueBefore); // from the current level
        EXPECT_NEAR(envelope.tick(true), valueBefore, 1e-6f);
    } else {
        EXPECT_EQ(envelope.elapsedTime, elapsedBefore);
        // Still the zero start level of the first trigger.
        EXPECT_EQ(envelope.startLevel, 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, EnvelopeTrigger,
                         testing::Values(TriggerCase{"LegatoHeld", 0, true, false},
                                         TriggerCase{"OnHeld", 1, true, false},
                                         TriggerCase{"RetriggerHeld", 2, true, true},
                                         TriggerCase{"LegatoFresh", 0, false, true},
                                         TriggerCase{"OnFresh", 1, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Envelope, ChangingTheDecayKeepsThePositionInTheSegment) {
    ParameterBlock params;
    params.volume_decay_seconds = 0.1f;
    // A sustain below the peak gives the decay a range to fall through, so a jump in position
    // would show in the value.
    params.volume_sustain_scaled = 5.0f;
    Envelope envelope(1, &params);
    envelope.trigger(false);
    // Into the decay, just after a rate update so the change is read at once.
    while (envelope.segmentIndex != 2 || envelope.segmentPosition < 0.3f ||
           envelope.rateCountdown != 0)
        envelope.tick(true);
    const float position = envelope.segmentPosition;
    const float before = envelope.value;
    params.volume_decay_seconds = 0.2f;
    const float after = envelope.tick(true);
    EXPECT_NEAR(after, before, 0.01f);
    // The length goes from about 1.54 s to 3.09 s. Had the elapsed seconds been kept instead,
    // position 0.3 would have dropped to about 0.15.
    EXPECT_NEAR(envelope.segmentPosition, position, 0.01f);
    EXPECT_NEAR(envelope.segmentLength[1], 7.752137 * (2 * 0.2 - 0.001), 0.001); // the new length
}

TEST(Envelope, GateOnOpensWithoutAKeyAndHoldsTheSustain) {
    EngineHarness h;
    h.params.gate = 1;
    h.setKnob(&ParameterBlock::volume_sustain, &ParameterBlock::volume_sustain_smoothed, 0.5f);
    // No events are passed, so only the gate setting can open the envelope.
    h.renderTraced(2000);
    EXPECT_EQ(h.trace[1999].volumeEnvelope, 0.125);
    EXPECT_EQ(h.engine->envelopes.volume.stage, 1);
}

} // namespace
