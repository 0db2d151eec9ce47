/*
 * Drives a voice's filter through a fixture and checks both the sound that comes out and the state
 * left behind. A test writes settings into the parameter block, may park the cutoff and spacing
 * smoothers at chosen values, then calls the filter for channel 0 and channel 1 and reads the
 * cutoff or resonance that the stages were last given. Both channels share the smoothers and the
 * cached conversions, so the number and order of calls matter. Later tests measure gain with noise
 * and compare the paired call with two single calls bit for bit.
 */
#include "voice_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <complex>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int32_t kBypass = 2;
// Value of mode under which each channel runs a high-pass stage as well as its low-pass.
constexpr int32_t kHpLp = 1;

// Runs both channels as the render does, for `samples` engine samples.
void runChannels(VoiceFixture& f, int samples, double input = 0.1, double envelope = 0.0) {
    // One newSample serves both channel calls. Channel 0 goes first, and each call moves the
    // shared cutoff smoother one step, so n samples make 2n steps.
    for (int n = 0; n < samples; ++n) {
        f.newSample();
        f.engine->filter(input, envelope, 0);
        f.engine->filter(input, envelope, 1);
    }
}

// Equal temperament around note 69 at 440 Hz: twelve notes double the frequency, so 81 gives 880
// Hz and 57 gives 220 Hz. Fractional notes are valid, which the smoothed values need.
double noteHz(double note) {
    return std::exp2((note - 69.0) / 12.0) * 440.0;
}

TEST(FilterChain, BypassReturnsTheInputBitExactAndTouchesNothing) {
    VoiceFixture f;
    f.params->filter_circuit = kBypass;
    f.params->mw_destination = 3; // a bus on the filter is not even asked
    // Both smoothers are parked at values that one smoothing step towards another target would
    // disturb, and the checks after the loop ask for exactly these numbers.
    f.engine->filterChain.cutoffNoteSmoother = 61.25;
    f.engine->filterChain.spacingSmoother = -0.5;
    for (double x : {0.1234567890123, -4.99, 0.0, 1e-300, -0.0}) {
        const double out0 = f.engine->filter(x, 0.7, 0);
        const double out1 = f.engine->filter(x, 0.7, 1);
        // The bytes are compared because == holds between 0.0 and -0.0, so a lost sign on the last
        // input would go unnoticed.
        EXPECT_EQ(std::memcmp(&out0, &x, sizeof x), 0);
        EXPECT_EQ(std::memcmp(&out1, &x, sizeof x), 0);
    }
    EXPECT_EQ(f.engine->filterChain.cutoffNoteSmoother, 61.25);
    EXPECT_EQ(f.engine->filterChain.spacingSmoother, -0.5);
    EXPECT_FALSE(f.engine->buses.mwTaken());
    // A low-pass stage that has never been given a cutoff still reads 0.0 here.
    EXPECT_EQ(f.engine->filterChain.lowPass[0]->lastCutoff, 0.0);
}

TEST(FilterChain, TargetNoteFromCutoffKeyTrackingEnvelopeAndBuses) {
    struct Case {
        std::string name;
        float cutoffHz, kb, amount;
        double glide, envelope, mw, on;
        int32_t mwDestination, onDestination;
        double expectedHz; // channel 1's settled low-pass cutoff
    };
    // The offsets add up in semitones before the clamp to 20..22200 Hz. Half tracking at glide 40
    // gives (40 - 64) x 0.5 = -12, so 500 Hz. The negative amount gives -5 x 1.4 x 12 x 2/7 = -24,
    // so 250 Hz. With both buses on destination 3 the sum is 36 x (1/3 - 2/3) = -12, again 500 Hz.
    const Case cases[] = {
        {"cutoff alone", 1000.0f, 0.0f, 0.0f, 60, 0.0, 0, 0, 0, 0, 1000.0},
        {"full key tracking an octave above 64", 1000.0f, 1.0f, 0.0f, 76, 0.0, 0, 0, 0, 0, 2000.0},
        {"half key tracking an octave below 64", 1000.0f, 0.5f, 0.0f, 40, 0.0, 0, 0, 0, 0, 500.0},
        {"envelope amount 12 x 1.4 semitones per unit", 1000.0f, 0.0f, static_cast<float>(1 / 1.4),
         60, 1.0, 0, 0, 0, 0, 2000.0},
        {"negative amount", 1000.0f, 0.0f, -5.0f, 60, 2.0 / 7.0, 0, 0, 0, 0, 250.0},
        {"MW bus 36 semitones per unit", 1000.0f, 0.0f, 0.0f, 60, 0.0, 1.0 / 3.0, 0, 3, 0, 2000.0},
        {"On bus adds too", 1000.0f, 0.0f, 0.0f, 60, 0.0, 1.0 / 3.0, -2.0 / 3.0, 3, 3, 500.0},
        {"a bus routed elsewhere", 1000.0f, 0.0f, 0.0f, 60, 0.0, 1.0, 1.0, 0, 4, 1000.0},
        {"clamped above", 15000.0f, 1.0f, 0.0f, 100, 0.0, 0, 0, 0, 0, 22200.0},
        {"clamped below", 30.0f, 1.0f, 0.0f, 20, 0.0, 0, 0, 0, 0, 20.0},
    };
    for (const Case& c : cases) {
        VoiceFixture f;
        ParameterBlock& p = *f.params;
        p.cutoff_hz = c.cutoffHz;
        p.kb_cont_amount_smoothed = c.kb;
        p.filter_amount_scaled = c.amount;
        p.mw_destination = c.mwDestination;
        p.on_destination = c.onDestination;
        f.engine->pitch.setGlide(c.glide);
        // Each sample moves the smoother twice, and each step leaves 0.8 of the distance to the
        // target. After 600 steps nothing measurable of the starting note remains, so the cutoff
        // read below is the target itself.
        for (int n = 0; n < 300; ++n) {
            f.newSample();
            // The bus values are put in place after newSample and before the first channel call,
            // so that both channels work from the same held values.
            f.holdBuses(c.mw, c.on);
            f.engine->filter(0.0, c.envelope, 0);
            f.engine->filter(0.0, c.envelope, 1);
        }
        // Channel 1 is the one to read: in the fixture's default mode the spacing shifts the
        // low-pass of channel 0 and leaves this one at the plain cutoff.
        EXPECT_NEAR(f.engine->filterChain.lowPass[1]->lastCutoff, c.expectedHz, c.expectedHz * 1e-6)
            << c.name;
    }
}

// The quotient of the cutoff and the reference is single precision, but the
// logarithm that turns it into a note is taken in double precision: a
// single-precision logarithm would misplace the note by up to 2e-6 semitone.
TEST(FilterChain, CutoffNoteIsTheDoubleLogarithmOfTheSingleQuotient) {
    for (float cutoffHz : {20.0f, 30.0f, 1000.0f, 1234.567f, 2424.9f, 5000.0f, 12000.0f}) {
        VoiceFixture f;
        f.params->cutoff_hz = cutoffHz;
        // One call is enough, because the cached note is the converted setting before any
        // smoothing.
        f.engine->filter(0.0, 0.0, 0);
        // The division has to stay in float, as a double quotient would round differently and miss
        // the expected note in its last digits. For 1000 Hz the quotient is about 2.2727 and the
        // note about 83.21.
        const float quotient = cutoffHz / 440.0f;
        const double expected =
            69.0 + 12.0 * std::log(static_cast<double>(quotient)) / std::log(2.0);
        EXPECT_DOUBLE_EQ(f.engine->filterChain.cachedCutoffNote, expected) << cutoffHz << " Hz";
        // The cache key is the float setting widened to double, which loses nothing, so exact
        // equality can be asked for.
        EXPECT_EQ(f.engine->filterChain.cachedCutoffHz, static_cast<double>(cutoffHz));
    }
}

TEST(FilterChain, TheCutoffSmootherStepsOncePerChannel) {
    VoiceFixture f;
    f.params->cutoff_hz = static_cast<float>(noteHz(84.0));
    f.params->kb_cont_amount_smoothed = 0.0f;
    f.engine->filter(0.0, 0.0, 0);
    // The smoother starts at 60 and covers a fifth of the remaining distance per call. Channel 0
    // therefore sees 16.8 + 48 = 64.8, and channel 1, continuing from there, sees 16.8 + 51.84 =
    // 68.64. A smoother stepped once per sample would give both channels 64.8.
    const double afterOne = 0.2 * 84.0 + 0.8 * 60.0;
    EXPECT_NEAR(f.engine->filterChain.lowPass[0]->lastCutoff, noteHz(afterOne), 1e-3);
    f.engine->filter(0.0, 0.0, 1);
    EXPECT_NEAR(f.engine->filterChain.lowPass[1]->lastCutoff, noteHz(0.2 * 84.0 + 0.8 * afterOne),
                1e-3);
}

TEST(FilterChain, DualLowPassSpacing) {
    struct Case {
        float spacing, cutoff;
        double left, right;
    };
    // Channel 0 gets the cutoff times two to the power of the spacing, channel 1 the cutoff alone.
    // Three octaves up from 1000 Hz is 8000 Hz. From 5000 Hz it would be 40,000 Hz and is held at
    // 22,200, and three octaves down from 100 Hz would be 12.5 Hz and is held at 20.
    const Case cases[] = {
        {3.0f, 1000.0f, 8000.0, 1000.0},
        {-3.0f, 1000.0f, 125.0, 1000.0},
        {1.5f, 400.0f, 400.0 * std::exp2(1.5), 400.0},
        {3.0f, 5000.0f, 22200.0, 5000.0}, // the spaced cutoff is clamped again
        {3.0f, 21000.0f, 22200.0, 21000.0},
        {-3.0f, 100.0f, 20.0, 100.0},
    };
    for (const Case& c : cases) {
        VoiceFixture f;
        ParameterBlock& p = *f.params;
        p.spacing_octaves = c.spacing;
        p.cutoff_hz = c.cutoff;
        p.kb_cont_amount_smoothed = 0.0f;
        // Starting the cutoff at its target leaves the spacing as the one value that still has to
        // settle during the run.
        f.engine->filterChain.cutoffNoteSmoother = semitonesOf(c.cutoff);
        runChannels(f, 3000);
        EXPECT_NEAR(f.engine->filterChain.lowPass[0]->lastCutoff, c.left, c.left * 1e-6)
            << c.spacing;
        EXPECT_NEAR(f.engine->filterChain.lowPass[1]->lastCutoff, c.right, c.right * 1e-6)
            << c.spacing;
        EXPECT_EQ(f.engine->filterChain.highPass[0]->lastCutoff, 0.0); // no high-pass in "Dual LP"
    }
}

TEST(FilterChain, HighPassFollowsTheUnclampedCutoffWithinItsClamps) {
    struct Case {
        float spacing;
        double note; // glide pitch with full key tracking from 64
        double expectedHz;
    };
    // The high-pass cutoff is the cutoff times 2^(spacing - 4), held within 20..2000 Hz. Spacing 0
    // gives 1760 / 16 = 110 Hz, and spacing 3 halves the cutoff. At note 69 + 48 that half is 3520
    // Hz, so the ceiling applies.
    const Case cases[] = {
        {0.0f, 69 + 24, 1760.0 / 16},            // four octaves below the cutoff
        {-3.0f, 69 + 24, 20.0},                  // 1760 / 128 is below the floor
        {-3.0f, 69 + 12 * 7, 440.0 * 128 / 128}, // 56,320 Hz unclamped, 2^-7 of it
        {3.0f, 69 + 24, 880.0},
        {3.0f, 69 + 48, 2000.0}, // ceiling
        // The low-pass is clamped at 22200 Hz, the high-pass source is not:
        // 28,160 Hz / 16, not 22,200 / 16.
        {0.0f, 69 + 72, 1760.0},
    };
    for (const Case& c : cases) {
        VoiceFixture f;
        ParameterBlock& p = *f.params;
        p.mode = kHpLp;
        p.cutoff_hz = 440.0f;
        p.kb_cont_amount_smoothed = 1.0f;
        p.spacing_octaves = c.spacing;
        // A cutoff of 440 Hz is note 69, and full tracking adds the glide pitch minus 64, so this
        // glide makes the target equal c.note. Note 93 needs glide 88: 69 + (88 - 64) = 93.
        f.engine->pitch.setGlide(c.note - 69 + 64);
        // The smoother begins at that same target, so the cutoff does not drift during the run.
        f.engine->filterChain.cutoffNoteSmoother = c.note;
        runChannels(f, 3000);
        for (int channel = 0; channel < 2; ++channel) {
            EXPECT_NEAR(f.engine->filterChain.highPass[channel]->lastCutoff, c.expectedHz,
                        c.expectedHz * 1e-6)
                << c.spacing << ", note " << c.note;
            // Both channels' low-passes sit at the clamped cutoff, unspaced.
            const double lowPassHz = std::fmin(noteHz(c.note), 22200.0);
            EXPECT_NEAR(f.engine->filterChain.lowPass[channel]->lastCutoff, lowPassHz,
                        lowPassHz * 1e-6);
            EXPECT_EQ(f.engine->filterChain.highPass[channel]->lastResonance, 0.0);
        }
    }
}

TEST(FilterChain, ResonanceAndSpacingFromTheProgrammerDestinations) {
    struct Case {
        int32_t mwPgm, onPgm;
        float resonance, spacing;
        double mw, on;
        double expectedResonance, expectedSpacing;
    };
    // Destination 5 hands a bus on to its programmer destination, where 1 is the resonance at 10
    // per unit and 2 the spacing at 2.5 octaves per unit. In the second case 8 + 5 is cut to 10
    // before the other bus takes off 1, giving 9; clamping once at the end would give 10. In the
    // last case -1 + 1 + 1 = 1.
    const Case cases[] = {
        {1, 4, 3.0f, 0.0f, 0.25, 0.0, 5.5, 0.0},
        {1, 1, 8.0f, 0.0f, 0.5, -0.1, 9.0, 0.0}, // clamped after each bus
        {4, 1, 2.0f, 0.0f, 0.0, -0.5, 0.0, 0.0},
        {2, 4, 0.0f, 1.0f, 0.4, 0.0, 0.0, 2.0},
        {2, 2, 0.0f, -1.0f, 0.4, 0.4, 0.0, 1.0},
    };
    for (const Case& c : cases) {
        VoiceFixture f;
        ParameterBlock& p = *f.params;
        p.mw_destination = p.on_destination = 5;
        p.mw_pgm_dest = c.mwPgm;
        p.on_pgm_dest = c.onPgm;
        p.resonance_scaled = c.resonance;
        p.spacing_octaves = c.spacing;
        for (int n = 0; n < 2000; ++n) {
            f.newSample();
            f.holdBuses(c.mw, c.on);
            f.engine->filter(0.0, 0.0, 0);
            f.engine->filter(0.0, 0.0, 1);
        }
        // The stage remembers the resonance after its own factor of 1.1, so a setting of 5.5 reads
        // back as 6.05.
        EXPECT_NEAR(f.engine->filterChain.lowPass[0]->lastResonance, c.expectedResonance * 1.1,
                    1e-12);
        EXPECT_NEAR(f.engine->filterChain.spacingSmoother, c.expectedSpacing, 1e-6);
    }
}

TEST(FilterChain, RepeatedKeysEvaluateNoLogOrExp2) {
    VoiceFixture f;
    ParameterBlock& p = *f.params;
    p.cutoff_hz = 1000.0f;
    p.spacing_octaves = 1.0f;
    // Let both smoothers reach their fixed points.
    double lastNote = -1.0, lastSpacing = -1.0;
    // Counts consecutive samples in which neither smoother changed by a single bit. Exact equality
    // is needed because the caches are keyed on the smoothed values, and a smoother still creeping
    // in its last digits would cause a recomputation. Any change starts the count again, and the
    // limit of 20000 samples turns a smoother that never rests into a failed assertion.
    int settled = 0;
    for (int n = 0; n < 20000 && settled < 10; ++n) {
        runChannels(f, 1);
        settled = (f.engine->filterChain.cutoffNoteSmoother == lastNote &&
                   f.engine->filterChain.spacingSmoother == lastSpacing)
                      ? settled + 1
                      : 0;
        lastNote = f.engine->filterChain.cutoffNoteSmoother;
        lastSpacing = f.engine->filterChain.spacingSmoother;
    }
    ASSERT_EQ(settled, 10);
    // Poisoned values survive only if nothing is recomputed.
    f.engine->filterChain.cachedNoteHz = 1500.0;
    // Channel 0 multiplies the two poisoned values, 1500 x 3 = 4500 Hz, while channel 1 shows the
    // note's frequency alone. Both results lie inside the clamp range, which would otherwise hide
    // them.
    f.engine->filterChain.cachedSpacingFactor = 3.0;
    runChannels(f, 1);
    EXPECT_EQ(f.engine->filterChain.lowPass[1]->lastCutoff, 1500.0);
    EXPECT_EQ(f.engine->filterChain.lowPass[0]->lastCutoff, 4500.0);
    // This cache is poisoned last. The true note for 1000 Hz is about 83.21, so a value of 70
    // gives the smoother a new target and sets it moving, after which the poisoned frequency above
    // could no longer be expected to survive.
    f.engine->filterChain.cachedCutoffNote = 70.0;
    runChannels(f, 1);
    EXPECT_EQ(f.engine->filterChain.cachedCutoffNote, 70.0);
    // A new cutoff refreshes the chain.
    p.cutoff_hz = 1001.0f;
    runChannels(f, 1);
    EXPECT_NEAR(f.engine->filterChain.cachedCutoffNote, semitonesOf(1001.0), 1e-5);
    // The smoother has only begun to move towards the new note, so the cutoff is checked against
    // where the smoother is now and not against the setting.
    EXPECT_NEAR(f.engine->filterChain.lowPass[1]->lastCutoff,
                noteHz(f.engine->filterChain.cutoffNoteSmoother), 1e-9);
}

TEST(FilterChain, OutOfRangeSettingsStayInsideTheTables) {
    // Pole steps and circuits beyond their items, as values beyond 0..1
    // would convert to; the sanitizer build checks the reads.
    struct Case {
        int32_t lp, hp, circuit, mode;
    };
    // The pole settings count from 0, so 3 asks for four poles, and INT32_MAX also catches a
    // conversion that adds one before clamping. The last row holds the highest valid items as a
    // control.
    const Case cases[] = {{-1, -1, -1, 1},
                          {4, 9, 6, 1},
                          {1000, -1000, 1 << 30, 7},
                          {INT32_MAX, INT32_MIN, INT32_MIN, -3},
                          {3, 3, 5, 1}};
    for (const Case& c : cases) {
        VoiceFixture f;
        ParameterBlock& p = *f.params;
        p.lp_poles = c.lp;
        p.hp_poles = c.hp;
        p.filter_circuit = c.circuit;
        p.mode = c.mode;
        for (int n = 0; n < 500; ++n) {
            f.newSample();
            const double left = f.engine->filter(std::sin(n * 0.1), 0.5, 0);
            const double right = f.engine->filter(std::sin(n * 0.1), 0.5, 1);
            ASSERT_TRUE(std::isfinite(left) && std::isfinite(right));
        }
    }
}

// The transfer function of channel 1's chain from white noise, by the cross
// spectrum of output and input at chosen frequencies (Hann-windowed segments
// averaged), as a gain against the chain's pass band: 1.15 per stage.
std::vector<double> noiseResponse(VoiceFixture& f, const std::vector<double>& frequencies) {
    constexpr int kSegment = 16384;
    constexpr int kSegments = 16;
    constexpr double kLevel = 0.01; // small enough that the soft limiters stay linear
    constexpr double kPi = 3.14159265358979323846;
    // The generator is a xorshift, which stays at zero for ever once its state is zero, so the
    // seed must not be zero. A fixed seed gives every call the same noise and the test the same
    // result on each run.
    uint64_t seed = 0x9E3779B97F4A7C15ull;
    const auto white = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        // The top 53 bits fill a double exactly and give 0..1, exclusive of 1. Centring and
        // doubling then spread the noise evenly from -kLevel up to, but not including, +kLevel.
        return (static_cast<double>(seed >> 11) * 0x1p-53 - 0.5) * 2.0 * kLevel;
    };
    // Past the start-up of the stages and the smoothers.
    for (int n = 0; n < 4000; ++n) {
        f.newSample();
        const double x = white();
        f.engine->filter(x, 0.0, 0);
        f.engine->filter(x, 0.0, 1);
    }
    const size_t count = frequencies.size();
    std::vector<std::complex<double>> cross(count);
    std::vector<double> inputPower(count, 0.0);
    std::vector<double> in(kSegment), out(kSegment);
    for (int segment = 0; segment < kSegments; ++segment) {
        for (int n = 0; n < kSegment; ++n) {
            f.newSample();
            in[n] = white();
            // The output of channel 0 is not used, but the call keeps the shared smoothers
            // stepping twice per sample, as they do when a voice is rendered.
            f.engine->filter(in[n], 0.0, 0);
            out[n] = f.engine->filter(in[n], 0.0, 1);
        }
        for (size_t i = 0; i < count; ++i) {
            std::complex<double> x, y;
            for (int n = 0; n < kSegment; ++n) {
                const double window = 0.5 - 0.5 * std::cos(2.0 * kPi * n / kSegment);
                // One term of a Fourier sum at an arbitrary frequency, with the window folded in
                // as its magnitude. Input and output get the same window, so its scale cancels in
                // the final ratio.
                const std::complex<double> turn =
                    std::polar(window, -2.0 * kPi * frequencies[i] * n / kEngineRate);
                x += in[n] * turn;
                y += out[n] * turn;
            }
            // The complex products are summed over the segments before the magnitude is taken.
            // Output that does not follow the input, such as distortion, then tends to average
            // out, whereas summing magnitudes would keep it.
            cross[i] += y * std::conj(x);
            inputPower[i] += std::norm(x);
        }
    }
    std::vector<double> gain(count);
    for (size_t i = 0; i < count; ++i)
        gain[i] = std::abs(cross[i]) / inputPower[i] / (1.15 * 1.15);
    return gain;
}

double decibels(double gain) {
    return 20.0 * std::log10(gain);
}

TEST(FilterChain, RepeatedSpacingEvaluatesNoExp2ForTheHighPass) {
    VoiceFixture f;
    ParameterBlock& p = *f.params;
    p.mode = kHpLp;
    p.cutoff_hz = 8000.0f;
    p.spacing_octaves = 1.0f;
    FilterChain& chain = f.engine->filterChain;
    double lastNote = -1.0, lastSpacing = -1.0;
    int settled = 0;
    for (int n = 0; n < 20000 && settled < 10; ++n) {
        runChannels(f, 1);
        settled = (chain.cutoffNoteSmoother == lastNote && chain.spacingSmoother == lastSpacing)
                      ? settled + 1
                      : 0;
        lastNote = chain.cutoffNoteSmoother;
        lastSpacing = chain.spacingSmoother;
    }
    ASSERT_EQ(settled, 10);
    // With the spacing settled at about 1 the factor is about 2^-3, an eighth of the cutoff.
    EXPECT_EQ(chain.cachedHighPassFactor, std::exp2(chain.spacingSmoother - 4.0));
    // A poisoned factor survives only if nothing is recomputed.
    chain.cachedNoteHz = 1500.0;
    // The poisoned values give 1500 x 0.5 = 750 Hz, inside the 20..2000 Hz range of the high-pass,
    // so the clamp cannot mask a recomputation.
    chain.cachedHighPassFactor = 0.5;
    runChannels(f, 1);
    for (int channel = 0; channel < 2; ++channel)
        EXPECT_EQ(chain.highPass[channel]->lastCutoff, 750.0) << channel;
    // A new spacing refreshes it.
    p.spacing_octaves = 1.5f;
    runChannels(f, 1);
    EXPECT_EQ(chain.cachedHighPassFactor, std::exp2(chain.spacingSmoother - 4.0));
    // The new spacing renews the factor but not the frequency: the note has not moved, so the
    // poisoned 1500 Hz is still in use.
    EXPECT_EQ(chain.highPass[1]->lastCutoff,
              std::clamp(chain.cachedHighPassFactor * 1500.0, 20.0, 2000.0));
}

TEST(FilterChain, HighPassIsTheComplementOfItsLowPass) {
    // "HP/LP" with the high-pass at 250 Hz (2^-7 of a 32 kHz cutoff at the
    // lowest spacing) and the low-pass clamped at 22.2 kHz, out of the way.
    constexpr double kHighPassHz = 250.0;
    // The first three entries are checked by index below and must keep their places; the sweep
    // above the cutoff starts at index 3.
    std::vector<double> frequencies = {30.0, 125.0, kHighPassHz};
    for (double hz = kHighPassHz * 1.25; hz < 8000.0; hz *= std::exp2(1.0 / 6.0))
        frequencies.push_back(hz);
    for (int32_t poles = 1; poles <= 4; ++poles) {
        VoiceFixture f;
        ParameterBlock& p = *f.params;
        p.mode = kHpLp;
        p.cutoff_hz = 32000.0f;
        p.kb_cont_amount_smoothed = 0.0f;
        p.spacing_octaves = -3.0f;
        p.hp_poles = poles - 1;
        // Both smoothers start at their targets, which puts the high-pass at 250 Hz from the first
        // sample, so the noise measures one fixed filter.
        f.engine->filterChain.cutoffNoteSmoother = semitonesOf(32000.0);
        f.engine->filterChain.spacingSmoother = -3.0;
        const std::vector<double> gain = noiseResponse(f, frequencies);
        ASSERT_NEAR(f.engine->filterChain.highPass[1]->lastCutoff, kHighPassHz, 1e-3);
        // poles one-pole high-pass sections at the cutoff.
        const auto ideal = [poles](double hz) {
            // A section passes 0.707 at the cutoff, so each pole costs about 3 dB there and four
            // cost 12. At 125 Hz the ratio is 0.5 and each pole costs about 7 dB.
            const double ratio = hz / kHighPassHz;
            return std::pow(ratio / std::sqrt(1.0 + ratio * ratio), poles);
        };
        const std::string label = std::to_string(poles) + " poles";
        EXPECT_NEAR(decibels(gain[2]), decibels(ideal(kHighPassHz)), 0.5) << label;
        EXPECT_NEAR(decibels(gain[1]), decibels(ideal(125.0)), 2.0) << label;
        // At 30 Hz an ideal section loses about 18.5 dB. Four make about 74 dB, but three only
        // about 55, so this limit can be asked of four poles alone.
        if (poles == 4) {
            EXPECT_LT(decibels(gain[0]), -60.0) << label;
        }
        // Above the cutoff just an upper bound is checked, which catches a bump in the pass band.
        for (size_t i = 3; i < frequencies.size(); ++i)
            EXPECT_LT(decibels(gain[i]), 1.0) << label << " at " << frequencies[i] << " Hz";
    }
}

} // namespace

namespace {

TEST(FilterChain, BothChannelsSideBySideAreEachChannelInTurnBitForBit) {
    // Every circuit, both modes and a spread of pole counts, with the cutoff
    // swept by the envelope, the spacing apart and resonance past the onset,
    // so that the two channels' stages differ in every coefficient. The
    // buses, moving every sample, reach the cutoff, the spacing and the
    // resonance in turn: the pair reads each bus once for both channels.
    struct Case {
        int32_t circuit, mode, lp, hp;
        int32_t mwDestination, mwPgm, onDestination, onPgm; // 5 and 1/2: resonance/spacing
    };
    const Case cases[] = {
        {0, 0, 3, 0, 0, 0, 0, 0}, {0, 1, 3, 3, 0, 0, 0, 0}, {0, 1, 0, 1, 0, 0, 0, 0},
        {1, 0, 3, 0, 0, 0, 0, 0}, {1, 1, 2, 3, 0, 0, 0, 0}, {2, 1, 3, 3, 0, 0, 0, 0},
        {3, 0, 1, 0, 0, 0, 0, 0}, {4, 1, 3, 2, 0, 0, 0, 0}, {5, 1, 2, 0, 0, 0, 0, 0},
        {5, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 3, 0, 3, 0, 5, 2}, {0, 1, 3, 3, 5, 1, 3, 0},
        {1, 0, 3, 0, 5, 2, 5, 1}, {1, 1, 2, 3, 3, 0, 3, 0},
    };
    for (const Case& c : cases) {
        // Both voices get equal settings, input and bus values. One is called channel by channel
        // and serves as the reference for the other, which is called for both channels at once.
        VoiceFixture turn, side;
        for (VoiceFixture* f : {&turn, &side}) {
            ParameterBlock& p = *f->params;
            p.filter_circuit = c.circuit;
            p.mode = c.mode;
            p.lp_poles = c.lp;
            p.hp_poles = c.hp;
            p.resonance_scaled = 9.2f;
            p.resonance_compensation_scaled = 3.0f;
            p.spacing_octaves = 1.5f;
            // The envelope swings over 0..1, so this amount moves the cutoff by up to 2 x 1.4 x 12
            // = 33.6 semitones.
            p.filter_amount_scaled = 2.0f;
            p.mw_destination = c.mwDestination;
            p.mw_pgm_dest = c.mwPgm;
            p.on_destination = c.onDestination;
            p.on_pgm_dest = c.onPgm;
        }
        for (int n = 0; n < 3000; ++n) {
            const double x = 0.6 * std::sin(n * 0.031) + 0.3 * std::sin(n * 0.0071);
            const double envelope = 0.5 + 0.5 * std::sin(n * 0.002);
            const double mw = 0.4 * std::sin(n * 0.013);
            const double on = -0.3 * std::cos(n * 0.0057);
            turn.newSample();
            side.newSample();
            turn.holdBuses(mw, on);
            side.holdBuses(mw, on);
            const double left = turn.engine->filter(x, envelope, 0);
            const double right = turn.engine->filter(x, envelope, 1);
            double both[2];
            side.engine->filterBoth(x, envelope, both);
            ASSERT_EQ(std::memcmp(&both[0], &left, sizeof left), 0)
                << "circuit " << c.circuit << ", mode " << c.mode << ", sample " << n;
            ASSERT_EQ(std::memcmp(&both[1], &right, sizeof right), 0)
                << "circuit " << c.circuit << ", mode " << c.mode << ", sample " << n;
        }
        // The paired call must leave the shared smoothers where two single calls leave them, or
        // the two ways of calling would part at the next sample.
        EXPECT_EQ(side.engine->filterChain.cutoffNoteSmoother,
                  turn.engine->filterChain.cutoffNoteSmoother);
        EXPECT_EQ(side.engine->filterChain.spacingSmoother,
                  turn.engine->filterChain.spacingSmoother);
    }
}

} // namespace

namespace {

TEST(FilterChain, SwitchingBetweenPairedAndSingleChannelCallsKeepsEveryStageHistory) {
    // The paired path reads its own interleaved copy of the stages' rings;
    // single-channel calls in between change the rings behind it, and so does
    // one channel running alone. Each run of calls, of either kind, must
    // continue exactly where the last left off.
    enum class Call { Pair, Turn, LeftOnly };
    struct Run {
        Call call;
        int samples;
    };
    // The single paired sample sits between two single-channel runs, so it has to pick up rings
    // changed before it and leave them right for the calls after it. After the LeftOnly run
    // channel 0 has taken three samples more than channel 1.
    const Run runs[] = {{Call::Pair, 40},    {Call::Turn, 7}, {Call::Pair, 1},
                        {Call::LeftOnly, 3}, {Call::Turn, 3}, {Call::Pair, 50}};
    for (int32_t mode : {0, kHpLp}) {
        VoiceFixture turn, mixed;
        for (VoiceFixture* f : {&turn, &mixed}) {
            ParameterBlock& p = *f->params;
            p.mode = mode;
            p.resonance_scaled = 7.0f;
            p.spacing_octaves = 0.5f;
        }
        // The sample count runs on across all the runs, so the sine has no jump where the kind of
        // call changes.
        int n = 0;
        for (const Run& run : runs) {
            for (int i = 0; i < run.samples; ++i, ++n) {
                const double x = 0.7 * std::sin(n * 0.05);
                turn.newSample();
                mixed.newSample();
                const double left = turn.engine->filter(x, 0.3, 0);
                double got[2];
                if (run.call == Call::LeftOnly) {
                    got[0] = mixed.engine->filter(x, 0.3, 0);
                    ASSERT_EQ(std::memcmp(&got[0], &left, sizeof left), 0)
                        << "mode " << mode << ", sample " << n;
                    // Leaving here skips channel 1 in the reference voice too. Calling it there
                    // would advance its stages and the shared smoothers past those of the mixed
                    // voice.
                    continue;
                }
                const double right = turn.engine->filter(x, 0.3, 1);
                if (run.call == Call::Pair) {
                    mixed.engine->filterBoth(x, 0.3, got);
                } else {
                    got[0] = mixed.engine->filter(x, 0.3, 0);
                    got[1] = mixed.engine->filter(x, 0.3, 1);
                }
                ASSERT_EQ(std::memcmp(&got[0], &left, sizeof left), 0)
                    << "mode " << mode << ", sample " << n;
                ASSERT_EQ(std::memcmp(&got[1], &right, sizeof right), 0)
                    << "mode " << mode << ", sample " << n;
            }
        }
    }
}

} // namespace
