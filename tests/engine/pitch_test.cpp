/*
 * Checks how a played note and the parameter settings become three oscillator frequencies, and how
 * glide, drift and bus modulation then move them from sample to sample. The tests build a
 * VoiceFixture, write to its params, start notes, call updatePitch once per engine sample and read
 * back frequencies, the glide position or a smoother. playNote leaves the glide on its note while
 * pressKey leaves it where it stood, so a glide from a chosen note needs playNote first and
 * pressKey second. Glide, drift and smoothers keep their state between updates, so the number of
 * updatePitch calls is part of what an expected value means.
 */
#include "voice_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

// Fast drift sits at its initial positions on the first step: -2, 0 and +2
// steps of 0.002 semitone.
constexpr double kFirstDrift[3] = {-0.004, 0.0, 0.004};

struct PitchCase {
    std::string name;
    // The set function runs on a fresh fixture's parameters, so a case lists only what differs
    // from the defaults.
    int note;
    std::function<void(ParameterBlock&)> set;
    // These sit on the note scale where 69 is the reference tuning, so note 60 at the default
    // octave setting 2 is written as 48.
    double p1, p2, p3; // semitones, before drift
};

TEST(Pitch, OscillatorPitchesFromTheSettings) {
    const PitchCase cases[] = {
        {"note 69 at octave setting 3 sounds at the reference", 69,
         [](ParameterBlock& p) { p.osc1_octave = p.osc2_octave = p.osc3_octave = 3; }, 69, 69, 69},
        {"octave settings 0, 1 and 5", 60,
         [](ParameterBlock& p) {
             // An octave setting moves the note by 12 semitones for each step away from 3: 60 - 36
             // = 24, 60 - 24 = 36 and 60 + 24 = 84.
             p.osc1_octave = 0;
             p.osc2_octave = 1;
             p.osc3_octave = 5;
         },
         24, 36, 84},
        {"default octave setting 2 is one octave down", 60, [](ParameterBlock&) {}, 48, 48, 48},
        {"bend fully up at range 23 adds 24 semitones", 60,
         [](ParameterBlock& p) {
             // The bend reaches range + 1 semitones each way around a centre of 0.5: (23 + 1) * (2
             // * 1.0 - 1) = 24, added to 60 - 12 = 48.
             p.pitch_range = 23;
             p.pitch_bend_smoothed = 1.0f;
         },
         72, 72, 72},
        {"bend fully down at range 0 takes 1 semitone", 60,
         [](ParameterBlock& p) {
             p.pitch_range = 0;
             p.pitch_bend_smoothed = 0.0f;
         },
         47, 47, 47},
        {"fine tune", 60, [](ParameterBlock& p) { p.fine_tune_semitones = -3.0f; }, 45, 45, 45},
        {"stretch pivots on note 72", 84,
         [](ParameterBlock& p) {
             // Stretch scales the distance from note 72 before the octave shift, giving 72.24 and
             // 71.76 here. The expected values use the same float literals, so they carry the
             // parameters' rounding.
             p.osc1_stretch_factor = 1.02f;
             p.osc2_stretch_factor = 0.98f;
         },
         72 + 1.02f * 12.0 - 12, 72 + 0.98f * 12.0 - 12, 72},
        {"stretch leaves note 72 alone", 72,
         [](ParameterBlock& p) { p.osc1_stretch_factor = p.osc3_stretch_factor = 1.02f; }, 60, 60,
         60},
        {"oscillator 3 KB off plays note 61 and four times its offset", 40,
         [](ParameterBlock& p) {
             // The key no longer reaches oscillator 3, which gives 61 + 4 * 2 = 69, while the
             // other two still follow it to 40 - 12 = 28.
             p.three_kb_control = 1;
             p.osc3_freq_normal_semitones = 2.0f;
             p.osc3_octave = 3;
         },
         28, 28, 61 + 8},
        {"oscillator 3 KB off follows fine tune and bend", 90,
         [](ParameterBlock& p) {
             // Fine tune adds 1 and the bend adds (1 + 1) * (2 * 0.75 - 1) = 1, so all three
             // oscillators rise by 2, with or without the keyboard.
             p.three_kb_control = 1;
             p.fine_tune_semitones = 1.0f;
             p.pitch_range = 1;
             p.pitch_bend_smoothed = 0.75f;
         },
         80, 80, 61 - 12 + 2},
        {"oscillator 3 Lo sounds six octaves lower", 60,
         [](ParameterBlock& p) { p.three_frequency = 1; }, 48, 48, 48 - 72},
        {"synced oscillator 2 at its centre is 19.78 semitones up", 60,
         [](ParameterBlock& p) { p.one_two_sync = 1; }, 48, 48 + 19.78, 48},
        {"synced oscillator 2 range ends", 60,
         [](ParameterBlock& p) {
             // Sync widens the offset of oscillator 2: -7 lands 30.1 semitones below the 19.78
             // centre, or 4.3 per unit. Oscillator 3 takes its offset unscaled, 48 + 7 = 55.
             p.one_two_sync = 1;
             p.osc2_freq_normal_semitones = -7.0f;
             p.osc3_freq_normal_semitones = 7.0f;
         },
         48, 48 - 10.32, 55},
        {"Fine mode takes the fine offsets", 60,
         [](ParameterBlock& p) {
             p.osc2_freq_sensitivity = p.osc3_freq_sensitivity = 1;
             p.osc2_freq_sensitive_semitones = -0.7f;
             p.osc3_freq_sensitive_semitones = 0.35f;
             // These must be ignored in Fine mode; reading them by mistake would miss the expected
             // pitch by more than 4 semitones.
             p.osc2_freq_normal_semitones = p.osc3_freq_normal_semitones = 5.0f;
         },
         48, 48 - static_cast<double>(0.7f), 48 + static_cast<double>(0.35f)},
        {"Semitones mode takes the whole-step offsets", 60,
         [](ParameterBlock& p) {
             p.osc2_freq_sensitivity = p.osc3_freq_sensitivity = 2;
             p.osc2_freq_semitones = 7;
             p.osc3_freq_semitones = -5;
             p.osc2_freq_normal_semitones = 3.0f;
         },
         48, 55, 43},
        {"a mode past the list counts as its last, Semitones", 60,
         [](ParameterBlock& p) {
             // Mode 9 has to act as mode 2 and give 48 + 2 = 50; using the normal offset instead
             // would give 51.5.
             p.osc2_freq_sensitivity = 9;
             p.osc2_freq_semitones = 2;
             p.osc2_freq_normal_semitones = 3.5f;
         },
         48, 50, 48},
    };
    for (const PitchCase& c : cases) {
        // A new fixture for each case keeps settings and drift from carrying over, and the single
        // update below is what makes kFirstDrift the right correction.
        VoiceFixture f;
        c.set(*f.params);
        f.playNote(c.note);
        f.engine->updatePitch();
        const double expected[3] = {c.p1, c.p2, c.p3};
        const double got[3] = {f.engine->oscillators.frequency(0),
                               f.engine->oscillators.frequency(1),
                               f.engine->oscillators.frequency(2)};
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(semitonesOf(got[j]), expected[j] + kFirstDrift[j], 1e-6)
                << c.name << ", oscillator " << j + 1;
    }
}

TEST(Pitch, Note69AtOctaveSetting3IsTheReferenceFrequency) {
    VoiceFixture f;
    // Setting 3 cancels the default octave down, so note 69 lies zero semitones from the reference
    // and the frequency has to equal a4_frequency.
    f.params->osc2_octave = 3;
    f.params->a4_frequency = 432.0f;
    f.playNote(69);
    f.engine->updatePitch();
    EXPECT_DOUBLE_EQ(f.engine->oscillators.frequency(1),
                     432.0); // oscillator 2's fast drift starts at 0
}

// A setting that changes while the pitch stands still takes effect at once.
TEST(Pitch, ChangedTuningAndGlideRateActOnTheNextSample) {
    VoiceFixture f;
    f.params->osc2_octave = 3;
    f.params->a4_frequency = 440.0f;
    f.playNote(69);
    f.engine->updatePitch();
    // This second update runs with nothing changed, so the tuning changes below meet a pitch that
    // already stands still.
    f.engine->updatePitch();
    // Exact equality here and in the loop relies on the drift of oscillator 2 staying at 0 through
    // all five updates.
    EXPECT_EQ(f.engine->oscillators.frequency(1), 440.0);
    for (const float a4 : {432.0f, 445.5f, 440.0f}) {
        f.params->a4_frequency = a4;
        f.engine->updatePitch();
        EXPECT_EQ(f.engine->oscillators.frequency(1), static_cast<double>(a4)) << a4;
    }

    f.params->glide_on = 1;
    f.params->glide_rate_scaled = 10.0f;
    // Pressing the key leaves the glide at 69 with 12 semitones to go. The five steps below add up
    // to less than 0.03, so none is cut short by landing.
    f.pressKey(81);
    // The repeated 10 checks an unchanged rate, and the last 10 checks the return to an earlier
    // one after 5 and 2.5.
    for (const float rate : {10.0f, 10.0f, 5.0f, 2.5f, 10.0f}) {
        f.params->glide_rate_scaled = rate;
        const double before = f.engine->pitch.glide();
        f.engine->updatePitch();
        EXPECT_EQ(f.engine->pitch.glide(),
                  before + 0.1 * std::exp(-0.65 * static_cast<double>(rate)))
            << rate;
    }
}

// Engine samples for the glide to land on the new note.
int samplesToGlide(VoiceFixture& f, int from, int to) {
    f.playNote(from);
    f.pressKey(to);
    int samples = 0;
    // The loop ends only when the glide equals the target exactly, so the last step must land on
    // it and not pass it. The cap turns a glide that never lands into a wrong count instead of a
    // hang.
    while (f.engine->pitch.glide() != to && samples < 1000000) {
        f.engine->updatePitch();
        ++samples;
    }
    return samples;
}

TEST(Pitch, WithoutGlideAnOctaveTakesTwoSamples) {
    struct Case {
        int glideOn;
        float rate;
    };
    // With glide off the rate must not matter, and with glide on a rate of 0 must behave as if it
    // were off.
    for (const Case& c : {Case{0, 0.0f}, Case{0, 10.0f}, Case{1, 0.0f}}) {
        VoiceFixture f;
        f.params->glide_on = c.glideOn;
        f.params->glide_rate_scaled = c.rate;
        f.playNote(60);
        f.pressKey(72);
        f.engine->updatePitch();
        // The glide moves at most 10 semitones per sample here, so 60 goes to 70 and then covers
        // the remaining 2.
        EXPECT_EQ(f.engine->pitch.glide(), 70.0);
        f.engine->updatePitch();
        EXPECT_EQ(f.engine->pitch.glide(), 72.0);
        f.pressKey(60);
        EXPECT_EQ(samplesToGlide(f, 72, 60), 2);
    }
}

TEST(Pitch, GlideAtRate10TakesAbout79800SamplesPerOctave) {
    VoiceFixture f;
    f.params->glide_on = 1;
    f.params->glide_rate_scaled = 10.0f;
    // A step is 0.1 * exp(-6.5), about 0.00015 semitone, so 12 semitones take about 79,800 steps.
    const int up = samplesToGlide(f, 60, 72);
    EXPECT_NEAR(up, 79800, 100);
    EXPECT_EQ(samplesToGlide(f, 72, 60), up);
    // Linear: halfway in time is halfway in pitch.
    f.playNote(60);
    f.pressKey(72);
    for (int n = 0; n < up / 2; ++n)
        f.engine->updatePitch();
    EXPECT_NEAR(f.engine->pitch.glide(), 66.0, 0.01);
    // The first note after construction glides from note 60.
    VoiceFixture fresh;
    // glide_on stays at its default, which has to be on: the step is then about 0.004, whereas
    // without glide the first sample would already reach 64.
    fresh.params->glide_rate_scaled = 5.0f;
    fresh.pressKey(64);
    fresh.engine->updatePitch();
    EXPECT_GT(fresh.engine->pitch.glide(), 60.0);
    EXPECT_LT(fresh.engine->pitch.glide(), 60.1);
}

// Greatest distance in semitones of each oscillator from its undrifted pitch.
struct DriftSpan {
    // Starting from 0 means the span always includes the undrifted pitch, even for an oscillator
    // that drifts to one side only.
    double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
};

DriftSpan driftOver(int drift, int samples) {
    VoiceFixture f;
    f.params->drift_amount = drift;
    // Octave setting 3 with note 69 puts the undrifted pitch at 69, the value subtracted below.
    f.params->osc1_octave = f.params->osc2_octave = f.params->osc3_octave = 3;
    f.playNote(69);
    DriftSpan span;
    for (int n = 0; n < samples; ++n) {
        f.engine->updatePitch();
        const double got[3] = {f.engine->oscillators.frequency(0),
                               f.engine->oscillators.frequency(1),
                               f.engine->oscillators.frequency(2)};
        for (int j = 0; j < 3; ++j) {
            const double d = semitonesOf(got[j]) - 69.0;
            span.lo[j] = std::fmin(span.lo[j], d);
            span.hi[j] = std::fmax(span.hi[j], d);
        }
    }
    return span;
}

TEST(Pitch, DriftStaysWithinItsBounds) {
    struct Case {
        int amount;
        double bound; // semitones: fast +-0.006, slow up to +-0.02 more
    };
    for (const Case& c : {Case{0, 0.006}, Case{127, 0.026}}) {
        // At 44100 samples per second this is 20 seconds, which gives the slow walk time to move
        // away from its start.
        const DriftSpan span = driftOver(c.amount, 44100 * 20);
        for (int j = 0; j < 3; ++j) {
            EXPECT_GE(span.lo[j], -c.bound - 1e-9) << "amount " << c.amount << ", osc " << j + 1;
            EXPECT_LE(span.hi[j], c.bound + 1e-9) << "amount " << c.amount << ", osc " << j + 1;
            // Oscillator 2 starts with no drift, so it can pass this only if its drift really
            // moves, even at amount 0.
            EXPECT_GT(span.hi[j] - span.lo[j], 0.003) << "amount " << c.amount << ", osc " << j + 1;
        }
    }
    // The slow walk adds a drift the fast one alone cannot reach.
    const DriftSpan slow = driftOver(127, 44100 * 20);
    // One oscillator that wanders far enough is proof. The fast drift alone spans at most 0.012,
    // from -0.006 to +0.006.
    double widest = 0.0;
    for (int j = 0; j < 3; ++j)
        widest = std::fmax(widest, slow.hi[j] - slow.lo[j]);
    EXPECT_GT(widest, 0.012 + 0.002);
}

TEST(Pitch, BusPitchModulationThroughItsSmoother) {
    struct Case {
        int32_t destination;
        bool moves[3];
    };
    const Case cases[] = {{0, {true, true, true}},    {1, {false, true, false}},
                          {2, {false, false, true}},  {3, {false, false, false}},
                          {4, {false, false, false}}, {5, {false, false, false}}};
    for (bool onBus : {false, true}) {
        for (const Case& c : cases) {
            VoiceFixture f;
            (onBus ? f.params->on_destination : f.params->mw_destination) = c.destination;
            (onBus ? f.params->mw_destination : f.params->on_destination) = 4; // "Wave"
            f.playNote(60);
            f.engine->updatePitch();
            // Taking differences from this base removes the note, the octave and the drift the two
            // samples share.
            const double base[3] = {semitonesOf(f.engine->oscillators.frequency(0)),
                                    semitonesOf(f.engine->oscillators.frequency(1)),
                                    semitonesOf(f.engine->oscillators.frequency(2))};
            // Bus value 0.25 held: the smoother moves halfway each sample.
            f.holdBuses(onBus ? 0.0 : 0.25, onBus ? 0.25 : 0.0);
            f.engine->updatePitch();
            const double first[3] = {semitonesOf(f.engine->oscillators.frequency(0)),
                                     semitonesOf(f.engine->oscillators.frequency(1)),
                                     semitonesOf(f.engine->oscillators.frequency(2))};
            // One smoother step takes 0 halfway to 0.25, which is 0.125, and at 36 semitones per
            // unit that moves a routed oscillator by 4.5.
            for (int j = 0; j < 3; ++j)
                EXPECT_NEAR(first[j] - base[j], c.moves[j] ? 36.0 * 0.125 : 0.0, 1e-3)
                    << (onBus ? "On" : "MW") << " destination " << c.destination << ", osc "
                    << j + 1;
            const double smoother =
                onBus ? f.engine->pitch.onSmoother() : f.engine->pitch.mwSmoother();
            // For destinations above 2 the smoother must stay at exactly 0, so the held bus value
            // must not reach it at all.
            EXPECT_EQ(smoother, c.destination <= 2 ? 0.125 : 0.0);
        }
    }
}

} // namespace
