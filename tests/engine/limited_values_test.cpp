// Stored values outside their range, as a host, a chunk or a patch file may
// store them: the block keeps them as received, and the voice sounds them as
// the nearest end of the range.
#include "engine_harness.h"
#include "params/parameters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// Two voices in which most parameters are heard: every source on, the wheel
// and both buses at work, and the buses routed to the filter and the waves,
// or through the programmer to pan and master volume.
enum class Routing { FilterAndWave, Programmer };

// The bus and programmer parameters are heard through the programmer, the
// others with the buses on the filter and the waves.
Routing routingFor(int32_t index) {
    const bool bus = index >= param::mw_source && index <= param::on_amount;
    const bool pgm = index >= param::mw_pgm_source && index <= param::on_pgm_shaping;
    return bus || pgm ? Routing::Programmer : Routing::FilterAndWave;
}

// Settings under which one more parameter is heard: the synced LFO rate, the
// frequency controls each mode shows, the On bus's programmer source, the
// high-pass poles.
struct Revealing {
    int32_t heard;
    int32_t index;
    float value;
};
constexpr Revealing kRevealing[] = {
    {param::lfo_rate_synced, param::lfo_sync, 1.0f},                  // "Sync"
    {param::osc2_freq_sensitive, param::osc2_freq_sensitivity, 0.5f}, // "Fine"
    {param::osc2_freq_semitones, param::osc2_freq_sensitivity, 1.0f}, // "Semitones"
    {param::osc3_freq_sensitive, param::osc3_freq_sensitivity, 0.5f}, // "Fine"
    {param::osc3_freq_semitones, param::osc3_freq_sensitivity, 1.0f}, // "Semitones"
    {param::on_pgm_source, param::on_source, 1.0f},                   // "Programmer"
    {param::hp_poles, param::mode, 1.0f},                             // "HP/LP"
};

void applyBase(ParameterBlock& p, Routing routing, int32_t heard) {
    const struct {
        int32_t index;
        float value;
    } base[] = {
        {param::osc2_on, 1.0f},
        {param::osc3_on, 1.0f},
        {param::noise_on, 1.0f},
        {param::mod_wheel, 0.6f},
        {param::mw_amount, 0.7f},
        {param::on_amount, 0.5f},
        {param::resonance, 0.4f},
        {param::filter_amount, 0.8f},
        {param::volume_attack, 0.2f},
        {param::filter_decay, 0.3f},
        {param::filter_sustain, 0.4f},
        {param::volume_release, 0.3f},
        {param::osc1_wave, 0.3f},
        {param::glide_rate, 0.4f},
        {param::lfo_rate_normal, 0.6f},
        {param::pitch_bend, 0.7f},
        // Away from the centre, so that the frequency modes differ.
        {param::osc2_freq_sensitive, 0.8f},
        {param::osc2_freq_semitones, 0.3f},
        {param::osc3_freq_sensitive, 0.2f},
        {param::osc3_freq_semitones, 0.8f},
    };
    for (const auto& b : base)
        applyParameterValue(p, b.index, b.value);
    if (routing == Routing::FilterAndWave) {
        applyParameterValue(p, param::mw_destination, 3.0f / 5.0f); // "Filter"
        applyParameterValue(p, param::on_destination, 4.0f / 5.0f); // "Wave"
    } else {
        applyParameterValue(p, param::mw_destination, 1.0f); // "Programmer"
        applyParameterValue(p, param::on_destination, 1.0f);
        applyParameterValue(p, param::mw_pgm_dest, 3.0f / 8.0f); // "Pan"
        applyParameterValue(p, param::on_pgm_dest, 1.0f);        // "Master Vol"
        applyParameterValue(p, param::mw_source, 1.0f);          // "Programmer"
        applyParameterValue(p, param::mw_shaping, 1.0f);         // "Programmer"
    }
    for (const Revealing& r : kRevealing)
        if (r.heard == heard) applyParameterValue(p, r.index, r.value);
}

struct Render {
    std::vector<float> left, right;
};

constexpr int32_t kSegmentFrames = 150;
constexpr int32_t kSecondNoteSegment = 2;
constexpr int32_t kReleaseSegment = 6;

// A fresh voice with the base settings that plays one note, glides to
// another and releases both, while parameter index takes the values one after
// another, one per segment of kSegmentFrames (the first before the note).
// readBack receives the value read back after each write.
Render renderWith(Routing routing, int32_t index, const std::vector<float>& values,
                  std::vector<float>* readBack = nullptr) {
    EngineHarness h;
    applyBase(h.params, routing, index);
    for (size_t segment = 0; segment < values.size(); ++segment) {
        applyParameterValue(h.params, index, values[segment]);
        if (readBack != nullptr) readBack->push_back(parameterValue(h.params, index));
        if (segment == 0) h.noteOn(40);
        if (segment == kSecondNoteSegment) h.noteOn(52);
        if (segment == kReleaseSegment) {
            h.noteOff(52);
            h.noteOff(40);
        }
        h.render(kSegmentFrames);
    }
    return {std::move(h.left), std::move(h.right)};
}

// The first frame where the two differ, or -1.
int32_t firstDifference(const Render& a, const Render& b) {
    for (size_t n = 0; n < a.left.size(); ++n)
        if (a.left[n] != b.left[n] || a.right[n] != b.right[n]) return static_cast<int32_t>(n);
    return -1;
}

bool allFinite(const Render& r) {
    for (size_t n = 0; n < r.left.size(); ++n)
        if (!std::isfinite(r.left[n]) || !std::isfinite(r.right[n])) return false;
    return true;
}

// Each parameter takes values outside its range (and the denormal 1e-40) in
// turn under a held note; the voice sounds sample for sample as one that takes
// the nearest ends at the same moments.
TEST(LimitedValues, EveryParameterOutsideItsRangeSoundsAsItsNearestEnd) {
    const std::vector<float> outside = {2.0f, -1.0f, 1e-40f, 10.0f, -1e30f, 1000.0f, 1e30f, -1.0f};
    std::vector<float> ends;
    for (float value : outside)
        ends.push_back(value > 1e-30f ? 1.0f : 0.0f);
    for (int32_t index = 0; index < kNumParameters; ++index) {
        const Routing routing = routingFor(index);
        std::vector<float> readBack;
        const Render stored = renderWith(routing, index, outside, &readBack);
        const Render nearest = renderWith(routing, index, ends);
        ASSERT_TRUE(allFinite(nearest)) << index;
        EXPECT_TRUE(allFinite(stored)) << "parameter " << index;
        const int32_t frame = firstDifference(stored, nearest);
        EXPECT_EQ(frame, -1) << "parameter " << index << " at "
                             << outside[std::max(frame, 0) / kSegmentFrames];
        // Stored as received (a stepped value as its rounded step, which the
        // parameter tests cover).
        if (parameterStepCount(index) == 0) {
            EXPECT_EQ(readBack, outside) << "parameter " << index;
        }
    }
}

// The values the engine derives come from the limited ones, and so are the
// nearest end's, whichever way the stored value is out of range.
TEST(LimitedValues, DerivedValuesComeFromTheLimitedValue) {
    const struct {
        int32_t index;
        float ParameterBlock::*derived;
    } cases[] = {
        {param::fine_tune, &ParameterBlock::fine_tune_semitones},
        {param::glide_rate, &ParameterBlock::glide_rate_scaled},
        {param::resonance_compensation, &ParameterBlock::resonance_compensation_scaled},
        {param::osc1_stretch, &ParameterBlock::osc1_stretch_factor},
        {param::cutoff, &ParameterBlock::cutoff_hz},
        {param::lfo_rate_normal, &ParameterBlock::lfo_rate_hz},
        {param::volume_attack, &ParameterBlock::volume_attack_seconds},
        {param::filter_release, &ParameterBlock::filter_release_seconds},
        {param::volume_sustain, &ParameterBlock::volume_sustain_scaled},
        {param::resonance, &ParameterBlock::resonance_scaled},
    };
    for (const auto& c : cases) {
        for (float value : {14.0f, -14.0f, 3.4e38f, -3.4e38f}) {
            ParameterBlock stored, nearest;
            applyParameterValue(stored, c.index, value);
            applyParameterValue(nearest, c.index, value > 0.0f ? 1.0f : 0.0f);
            for (int32_t pass = 0; pass < 4000; ++pass) {
                stored.smooth();
                nearest.smooth();
            }
            EXPECT_EQ(stored.*c.derived, nearest.*c.derived)
                << "parameter " << c.index << " at " << value;
            EXPECT_TRUE(std::isfinite(stored.*c.derived)) << "parameter " << c.index;
        }
    }
}

// The wave value picks a table frame as an integer: the conversion is made on
// the limited value, so that no float is converted that no int can hold.
TEST(LimitedValues, WaveFrameChoiceLimitsBeforeConverting) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const int32_t last = WavetableCache::kFrames - 1;
    const struct {
        float wave;
        int32_t frame;
    } cases[] = {{3.4e38f, last}, {inf, last}, {2.0f, last},     {1.0f, last},
                 {0.5f, 128},     {0.0f, 0},   {-3.4e38f, 0},    {-inf, 0},
                 {nan, 0},        {-1.0f, 0},  {1.0f / 255.f, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(WavetableCache::frameFor(c.wave), c.frame) << c.wave;
}

// Filter state that became infinite or NaN despite the limits restarts from
// silence at the next sample, and an engine exchange clears it too.
TEST(LimitedValues, FilterStateThatIsNotFiniteRecovers) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (int32_t circuit : {0, 1, 3}) { // Standard, HQ, Drive I
        EngineHarness h;
        applyParameterValue(h.params, param::filter_circuit, circuit / 5.0f);
        applyParameterValue(h.params, param::mode, 1.0f); // both stages run
        h.noteOn(48);
        h.render(400);
        FilterChain& chain = h.engine->filterChain;
        chain.cutoffNoteSmoother = inf;
        chain.spacingSmoother = nan;
        chain.lowPass[0]->state[1] = nan;
        chain.lowPass[1]->output[2] = -inf;
        chain.highPass[0]->previousOutput[3] = nan;
        h.render(600);
        for (size_t n = 400; n < h.left.size(); ++n)
            ASSERT_TRUE(std::isfinite(h.left[n]) && std::isfinite(h.right[n]))
                << "circuit " << circuit << ", frame " << n;
        // Sounding again, not silenced for good.
        double energy = 0.0;
        for (size_t n = 900; n < h.left.size(); ++n)
            energy += h.left[n] * h.left[n] + h.right[n] * h.right[n];
        EXPECT_GT(energy, 1e-3) << "circuit " << circuit;

        // Taking over a voice clears what is not finite in the incoming
        // engine's filter, before it renders.
        EngineHarness incoming;
        applyParameterValue(incoming.params, param::filter_circuit, circuit / 5.0f);
        FilterChain& fresh = incoming.engine->filterChain;
        fresh.cutoffNoteSmoother = nan;
        fresh.lowPass[1]->state[0] = inf;
        fresh.highPass[1]->output[0] = nan;
        incoming.engine->takeVoiceFrom(*h.engine);
        EXPECT_TRUE(std::isfinite(fresh.cutoffNoteSmoother));
        EXPECT_EQ(fresh.lowPass[1]->state[0], 0.0);
        EXPECT_EQ(fresh.highPass[1]->output[0], 0.0);
    }
}

// What an engine exchange takes over (glide, LFO, envelopes) starts afresh
// where it is not finite, the envelopes silent, so that the incoming engine
// sounds finite and plays the next note.
TEST(LimitedValues, AnExchangeClearsVoiceStateThatIsNotFinite) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EngineHarness outgoing;
    outgoing.noteOn(48);
    outgoing.render(200);
    outgoing.engine->pitch.setGlide(nan);
    outgoing.engine->lfo.phase = nan;
    outgoing.engine->lfo.sampleHoldSmoother = -std::numeric_limits<double>::infinity();
    outgoing.engine->envelopes.volume.value = nan;
    outgoing.engine->envelopes.filter.releaseStartLevel = nan;

    EngineHarness incoming;
    incoming.engine->takeVoiceFrom(*outgoing.engine);
    const SynthEngine& e = *incoming.engine;
    EXPECT_TRUE(std::isfinite(e.pitch.glide()));
    EXPECT_TRUE(std::isfinite(e.lfo.phase) && std::isfinite(e.lfo.sampleHoldSmoother));
    EXPECT_EQ(e.envelopes.volume.value, 0.0f);
    EXPECT_EQ(e.envelopes.filter.releaseStartLevel, 0.0f);

    incoming.render(100);
    incoming.noteOff(48); // the held key, taken over, is let go
    incoming.render(100);
    incoming.noteOn(55);
    incoming.render(1000);
    double energy = 0.0;
    for (size_t n = 0; n < incoming.left.size(); ++n) {
        ASSERT_TRUE(std::isfinite(incoming.left[n]) && std::isfinite(incoming.right[n])) << n;
        energy += incoming.left[n] * incoming.left[n];
    }
    EXPECT_GT(energy, 1e-3);
}

} // namespace
