#include "params/parameters.h"
#include "params/whole_field.h"
#include "plugin/engine_exchange.h"
#include "plugin/engine_pair.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <thread>

namespace {

TEST(StructuralCache, FirstBlockAlwaysSeesAChange) {
    ParameterBlock block;
    int32_t cache[kStructuralCount];
    std::copy(std::begin(kInitialStructuralCache), std::end(kInitialStructuralCache), cache);
    EXPECT_TRUE(structureChanged(block, cache));
    cacheStructure(block, cache);
    EXPECT_FALSE(structureChanged(block, cache));
}

TEST(StructuralCache, OnlyTheEightSwitchesCount) {
    const int32_t structural[] = {param::osc1_on,  param::osc2_on,       param::osc3_on,
                                  param::noise_on, param::mode,          param::lp_poles,
                                  param::hp_poles, param::filter_circuit};
    for (int32_t index = 0; index < kNumParameters; ++index) {
        ParameterBlock block;
        int32_t cache[kStructuralCount];
        cacheStructure(block, cache);
        // Any value that moves the parameter away from its default.
        const float value = parameterValue(block, index) < 0.5f ? 1.0f : 0.0f;
        applyParameterValue(block, index, value);
        const bool isStructural =
            std::find(std::begin(structural), std::end(structural), index) != std::end(structural);
        EXPECT_EQ(structureChanged(block, cache), isStructural) << "parameter " << index;
    }
}

// Two engines with unlike voice state, as after different histories. Engines
// are too large for a thread's stack.
struct ExchangePair {
    ParameterBlock outgoingBlock, incomingBlock;
    DisplayBlock outgoingDisplay, incomingDisplay;
    std::unique_ptr<SynthEngine> outgoingEngine =
        std::make_unique<SynthEngine>(&outgoingBlock, &outgoingDisplay);
    std::unique_ptr<SynthEngine> incomingEngine =
        std::make_unique<SynthEngine>(&incomingBlock, &incomingDisplay);
    SynthEngine& outgoing = *outgoingEngine;
    SynthEngine& incoming = *incomingEngine;

    ExchangePair() {
        for (int32_t k = 0; k < SynthEngine::kNoteCount; ++k) {
            NoteNode& node = outgoing.notes[k];
            node.deltaFrames = k * 3;
            node.note = 20 + k;
            node.velocity = k % 5 == 0 ? 0 : k;
            node.pending = k % 2 == 0;
            node.held = k % 3 == 0;
        }
        outgoing.noteListHead = &outgoing.notes[37];
        outgoing.glidePitch = 71.25;
        outgoing.osc1Drift.value = -3.0;
        outgoing.osc2Drift.value = 4.0;
        outgoing.osc3Drift.value = 7.0;
        outgoing.lfoPhase = 0.625;
        Envelope* envelopes[] = {&outgoing.filterEnvelopeGenerator,
                                 &outgoing.volumeEnvelopeGenerator};
        for (int32_t e = 0; e < 2; ++e) {
            Envelope& env = *envelopes[e];
            env.stage = 2 + e;
            env.value = 0.3f + e;
            env.elapsedTime = 1.5f + e;
            env.segmentIndex = 3;
            env.segmentPosition = 0.25f + e;
            env.startLevel = 40.0f + e;
            env.releaseStartLevel = 80.0f + e;
            env.rateCountdown = 9;
            env.segmentLength[0] = 5.0f;
        }

        incoming.filterEnvelopeGenerator.rateCountdown = 17;
        incoming.volumeEnvelopeGenerator.rateCountdown = 17;
        incoming.lfoTriangle = 0.75;
        incoming.noiseSeed = 1234;
        incoming.osc1FastDrift.value = 2.0;
        incoming.osc1Drift.smoothed = 1.5;
        for (int32_t channel = 0; channel < 2; ++channel) {
            incoming.lowPass[channel]->lastResonance = 0.5;
            incoming.lowPass[channel]->lastCutoff = 1000.0;
            incoming.lowPass[channel]->state[0] = 0.125;
            incoming.highPass[channel]->lastResonance = 0.5;
            incoming.highPass[channel]->lastCutoff = 1000.0;
        }
        incoming.cachedCutoffHz = incoming.cachedNoteHz = incoming.cachedNote = 300.0;
        incoming.cachedSpacing = 0.5;
        incoming.cachedSpacingFactor = 1.25;
    }
};

TEST(CarryVoiceState, TakesOverTheVoiceAndNothingElse) {
    auto pair = std::make_unique<ExchangePair>();
    carryVoiceState(pair->outgoing, pair->incoming);
    SynthEngine& in = pair->incoming;
    const SynthEngine& out = pair->outgoing;

    for (int32_t k = 0; k < SynthEngine::kNoteCount; ++k) {
        EXPECT_EQ(in.notes[k].deltaFrames, out.notes[k].deltaFrames) << k;
        EXPECT_EQ(in.notes[k].note, out.notes[k].note) << k;
        EXPECT_EQ(in.notes[k].velocity, out.notes[k].velocity) << k;
        EXPECT_EQ(in.notes[k].pending, out.notes[k].pending) << k;
        EXPECT_EQ(in.notes[k].held, out.notes[k].held) << k;
        // The incoming ring keeps its own links.
        EXPECT_EQ(in.notes[k].next, &in.notes[(k + 1) % SynthEngine::kNoteCount]) << k;
    }
    EXPECT_EQ(in.noteListHead, &in.notes[37]);

    EXPECT_EQ(in.glidePitch, 71.25);
    EXPECT_EQ(in.osc1Drift.value, -3.0);
    EXPECT_EQ(in.osc2Drift.value, 4.0);
    EXPECT_EQ(in.osc3Drift.value, 7.0);
    EXPECT_EQ(in.lfoPhase, 0.625);

    const Envelope* from[] = {&out.filterEnvelopeGenerator, &out.volumeEnvelopeGenerator};
    const Envelope* to[] = {&in.filterEnvelopeGenerator, &in.volumeEnvelopeGenerator};
    for (int32_t e = 0; e < 2; ++e) {
        EXPECT_EQ(to[e]->stage, from[e]->stage);
        EXPECT_EQ(to[e]->value, from[e]->value);
        EXPECT_EQ(to[e]->elapsedTime, from[e]->elapsedTime);
        EXPECT_EQ(to[e]->segmentIndex, from[e]->segmentIndex);
        EXPECT_EQ(to[e]->segmentPosition, from[e]->segmentPosition);
        EXPECT_EQ(to[e]->startLevel, from[e]->startLevel);
        EXPECT_EQ(to[e]->releaseStartLevel, from[e]->releaseStartLevel);
        EXPECT_EQ(to[e]->rateCountdown, 0) << "rates re-read at the next tick";
        EXPECT_EQ(to[e]->segmentLength[0], 0.0f) << "rates are not carried";
    }

    for (int32_t channel = 0; channel < 2; ++channel) {
        for (const FilterStage* stage : {in.lowPass[channel].get(), in.highPass[channel].get()}) {
            EXPECT_EQ(stage->lastResonance, -1.0);
            EXPECT_EQ(stage->lastCutoff, 0.0);
        }
        EXPECT_EQ(in.lowPass[channel]->state[0], 0.125) << "signal state stays";
    }
    EXPECT_EQ(in.cachedCutoffHz, -1.0);
    EXPECT_EQ(in.cachedNoteHz, -1.0);
    EXPECT_EQ(in.cachedNote, -1.0);
    EXPECT_EQ(in.cachedSpacing, -1.0);
    EXPECT_EQ(in.cachedSpacingFactor, 1.25);

    EXPECT_EQ(in.lfoTriangle, 0.75);
    EXPECT_EQ(in.noiseSeed, 1234);
    EXPECT_EQ(in.osc1FastDrift.value, 2.0);
    EXPECT_EQ(in.osc1Drift.smoothed, 1.5);
}

TEST(EnginePair, ExchangeSwapsEverythingAndCopiesTheCurrentBlock) {
    auto pair = std::make_unique<EnginePair>();
    ParameterBlock& first = pair->params();
    ParameterBlock& second = pair->spareParams();
    SynthEngine& firstEngine = pair->engine();
    SynthEngine& secondEngine = pair->spareEngine();
    const DisplayBlock* const firstDisplay = &pair->display();
    EXPECT_EQ(first.pitch_bend, 0.5f) << "the wheel rests in the middle";
    EXPECT_EQ(second.pitch_bend, 0.5f);
    pair->applyParameter(param::cutoff, 0.3f);
    pair->applyParameter(param::osc2_on, 1.0f);
    first.smooth_countdown = 1;
    second.smooth_countdown = 2;
    firstEngine.glidePitch = 50.0;

    pair->exchange();

    EXPECT_EQ(&pair->params(), &second);
    EXPECT_EQ(&pair->spareParams(), &first);
    EXPECT_EQ(&pair->engine(), &secondEngine);
    EXPECT_EQ(&pair->spareEngine(), &firstEngine);
    EXPECT_EQ(pair->engine().params, &second);
    EXPECT_NE(&pair->display(), firstDisplay);
    EXPECT_EQ(secondEngine.glidePitch, 50.0);
    EXPECT_EQ(second.cutoff, 0.3f);
    EXPECT_EQ(second.osc2_on, 1);
    EXPECT_EQ(second.smooth_countdown, 2) << "keeps its own smoothing rhythm";
    EXPECT_EQ(pair->exchanges(), 1u);
    EXPECT_FALSE(pair->exchangeIfStructureChanged()) << "the cache took the new structure";
    pair->applyParameter(param::osc2_on, 0.0f);
    EXPECT_TRUE(pair->exchangeIfStructureChanged());
    EXPECT_EQ(&pair->params(), &first);
    EXPECT_EQ(pair->exchanges(), 2u);
}

TEST(EnginePair, TheFirstLookAlwaysExchanges) {
    auto pair = std::make_unique<EnginePair>();
    const SynthEngine* const first = &pair->engine();
    EXPECT_TRUE(pair->exchangeIfStructureChanged());
    EXPECT_NE(&pair->engine(), first);
    EXPECT_FALSE(pair->exchangeIfStructureChanged());
}

// A writer on another thread keeps writing one parameter while the audio
// thread exchanges engines as fast as it can. Once a write has returned, the
// current block must hold its value at every later moment, whichever block is
// current: no write may land only in the block that is becoming spare, nor be
// overwritten by the copy.
TEST(EnginePair, ParameterWritesFromAnotherThreadAreNeverLost) {
    auto pair = std::make_unique<EnginePair>();
    std::atomic<bool> done{false};
    std::atomic<int32_t> lost{0};

    std::thread writer([&] {
        for (int32_t k = 1; !done.load(); ++k) {
            const float value = static_cast<float>(k % 100000) / 100000.0f;
            pair->applyParameter(param::cutoff, value);
            for (int32_t check = 0; check < 4; ++check)
                if (loadWhole(pair->params().cutoff) != value) lost.fetch_add(1);
        }
    });
    constexpr int32_t kExchanges = 200000;
    for (int32_t n = 0; n < kExchanges; ++n)
        pair->exchange();
    done = true;
    writer.join();

    EXPECT_EQ(lost.load(), 0);
    EXPECT_EQ(pair->exchanges(), static_cast<uint32_t>(kExchanges));
}

} // namespace
