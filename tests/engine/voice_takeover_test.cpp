// The engine exchange: an incoming engine takes over the running voice of the
// outgoing one.
#include "engine/synth_engine.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Two engines with unlike voice state, as after different histories. Engines
// are too large for a thread's stack.
struct ExchangePair {
    // The engines are handed pointers to these blocks, so the blocks are declared first: they are
    // built before the engines and destroyed after them.
    ParameterBlock outgoingBlock, incomingBlock;
    DisplayBlock outgoingDisplay, incomingDisplay;
    std::unique_ptr<SynthEngine> outgoingEngine =
        std::make_unique<SynthEngine>(&outgoingBlock, &outgoingDisplay);
    std::unique_ptr<SynthEngine> incomingEngine =
        std::make_unique<SynthEngine>(&incomingBlock, &incomingDisplay);
    SynthEngine& outgoing = *outgoingEngine;
    SynthEngine& incoming = *incomingEngine;
    int32_t incomingSeed = 0; // the incoming engine's generator after a few draws
    double incomingFastDrift = 0.0;
    double incomingSmoothedDrift = 0.0;
    // Feeds the pitch steps zero modulation, so the walks can be advanced without the engines' own
    // bus values.
    struct NoBuses final : BusValues {
        double mw() override { return 0.0; }
        double on() override { return 0.0; }
    } noBuses;

    ExchangePair() {
        // 37 keys down (the last sounds, in node 37), every third let go
        // again, and events still pending behind them.
        for (int32_t k = 1; k <= 37; ++k)
            outgoing.queueNote(0, 20 + k, k);
        outgoing.processNotesAt(0);
        // Lets go of keys 1, 4 and so on up to 34. The loop stops short of 37, so the sounding key
        // stays down.
        for (int32_t k = 1; k < 37; k += 3)
            outgoing.queueNote(1, 20 + k, 0);
        outgoing.processNotesAt(1);
        // Offsets run from 0 to 33, and k = 0, 5 and 10 get velocity 0. They are not processed
        // before the takeover, so they must arrive still pending.
        for (int32_t k = 0; k < 12; ++k)
            outgoing.queueNote(3 * k, 90 + k, k % 5 == 0 ? 0 : k);
        // Gives the incoming engine a note of its own, which the takeover has to overwrite.
        incoming.queueNote(4, 50, 60);
        incoming.processNotesAt(4);
        // The walkers wander apart over a few seconds of pitch steps.
        for (int32_t n = 0; n < 150000; ++n)
            outgoing.pitch.process(outgoingBlock, 60, noBuses);
        for (int32_t n = 0; n < 5000; ++n)
            incoming.pitch.process(incomingBlock, 60, noBuses);
        // Set after the pitch steps, which could otherwise move the glide away from this value.
        outgoing.pitch.setGlide(71.25);
        outgoing.lfo.phase = 0.625;
        Envelope* envelopes[] = {&outgoing.envelopes.filter, &outgoing.envelopes.volume};
        // Adding e gives the two envelopes different values, such as stage 2 and 3, so a takeover
        // that swapped filter and volume would fail.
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

        // Neither 0 nor the outgoing 9, so the check for 0 can tell a reset from a value kept or
        // copied.
        incoming.envelopes.filter.rateCountdown = 17;
        incoming.envelopes.volume.rateCountdown = 17;
        incoming.lfo.triangle = 0.75;
        for (int32_t k = 0; k < 3; ++k)
            incoming.nextNoiseValue();
        // Read after the draws and the pitch steps above, since these are the values that must
        // survive the takeover.
        incomingSeed = incoming.noiseSource.seed();
        incomingFastDrift = incoming.pitch.fastWalk(0).value;
        incomingSmoothedDrift = incoming.pitch.slowWalk(0).smoothed;
        // Marks both kinds of filter content: the remembered resonance and cutoff, which the
        // takeover must drop, and the signal state, which it must leave alone.
        for (int32_t channel = 0; channel < 2; ++channel) {
            incoming.filterChain.lowPass[channel]->lastResonance = 0.5;
            incoming.filterChain.lowPass[channel]->lastCutoff = 1000.0;
            incoming.filterChain.lowPass[channel]->state[0] = 0.125;
            incoming.filterChain.highPass[channel]->lastResonance = 0.5;
            incoming.filterChain.highPass[channel]->lastCutoff = 1000.0;
        }
        incoming.filterChain.cachedCutoffHz = incoming.filterChain.cachedNoteHz =
            incoming.filterChain.cachedNote = 300.0;
        incoming.filterChain.cachedSpacing = 0.5;
        incoming.filterChain.cachedSpacingFactor = 1.25;
    }
};

TEST(TakeVoiceFrom, TakesOverTheVoiceAndNothingElse) {
    auto pair = std::make_unique<ExchangePair>();
    // Unlike before, so that the checks below can fail.
    ASSERT_NE(pair->incoming.pitch.slowWalk(0).value, pair->outgoing.pitch.slowWalk(0).value);
    ASSERT_NE(pair->incoming.pitch.fastWalk(0).value, pair->outgoing.pitch.fastWalk(0).value);
    pair->incoming.takeVoiceFrom(pair->outgoing);
    SynthEngine& in = pair->incoming;
    const SynthEngine& out = pair->outgoing;

    ASSERT_EQ(out.notes().headIndex(), 37);
    // Goes through the whole ring, so released and pending notes are compared as well as the
    // sounding one. The links are checked by address: a copied pointer would lead into the
    // outgoing engine and dangle once that is destroyed.
    for (int32_t k = 0; k < NoteList::kNoteCount; ++k) {
        const NoteNode& from = out.notes().node(k);
        const NoteNode& to = in.notes().node(k);
        EXPECT_EQ(to.deltaFrames, from.deltaFrames) << k;
        EXPECT_EQ(to.note, from.note) << k;
        EXPECT_EQ(to.velocity, from.velocity) << k;
        EXPECT_EQ(to.pending, from.pending) << k;
        EXPECT_EQ(to.held, from.held) << k;
        // The incoming ring keeps its own links.
        EXPECT_EQ(to.next, &in.notes().node((k + 1) % NoteList::kNoteCount)) << k;
    }
    // Compares addresses, so the head must be node 37 of the incoming ring itself and not merely
    // an equal note.
    EXPECT_EQ(&in.notes().head(), &in.notes().node(37));

    EXPECT_EQ(in.pitch.glide(), 71.25);
    // Only the value of each slow walk crosses over; its smoothed form and the fast walks stay
    // with the incoming engine, as the last checks confirm.
    for (int32_t k = 0; k < 3; ++k)
        EXPECT_EQ(in.pitch.slowWalk(k).value, out.pitch.slowWalk(k).value) << k;
    EXPECT_EQ(in.lfo.phase, 0.625);

    const Envelope* from[] = {&out.envelopes.filter, &out.envelopes.volume};
    const Envelope* to[] = {&in.envelopes.filter, &in.envelopes.volume};
    for (int32_t e = 0; e < 2; ++e) {
        EXPECT_EQ(to[e]->stage, from[e]->stage);
        EXPECT_EQ(to[e]->value, from[e]->value);
        EXPECT_EQ(to[e]->elapsedTime, from[e]->elapsedTime);
        EXPECT_EQ(to[e]->segmentIndex, from[e]->segmentIndex);
        EXPECT_EQ(to[e]->segmentPosition, from[e]->segmentPosition);
        EXPECT_EQ(to[e]->startLevel, from[e]->startLevel);
        EXPECT_EQ(to[e]->releaseStartLevel, from[e]->releaseStartLevel);
        // Neither the outgoing 9 nor the incoming 17 may remain.
        EXPECT_EQ(to[e]->rateCountdown, 0) << "rates re-read at the next tick";
        EXPECT_EQ(to[e]->segmentLength[0], 0.0f) << "rates are not carried";
    }

    for (int32_t channel = 0; channel < 2; ++channel) {
        for (const FilterStage* stage :
             {in.filterChain.lowPass[channel].get(), in.filterChain.highPass[channel].get()}) {
            EXPECT_EQ(stage->lastResonance, -1.0);
            EXPECT_EQ(stage->lastCutoff, 0.0);
        }
        EXPECT_EQ(in.filterChain.lowPass[channel]->state[0], 0.125) << "signal state stays";
    }
    // The four remembered inputs, set to 300 and 0.5 before, all fall back to -1. The spacing
    // factor is not reset with them and keeps its 1.25.
    EXPECT_EQ(in.filterChain.cachedCutoffHz, -1.0);
    EXPECT_EQ(in.filterChain.cachedNoteHz, -1.0);
    EXPECT_EQ(in.filterChain.cachedNote, -1.0);
    EXPECT_EQ(in.filterChain.cachedSpacing, -1.0);
    EXPECT_EQ(in.filterChain.cachedSpacingFactor, 1.25);

    // From here on come the values the incoming engine keeps as its own.
    EXPECT_EQ(in.lfo.triangle, 0.75);
    EXPECT_EQ(in.noiseSource.seed(), pair->incomingSeed);
    EXPECT_EQ(in.pitch.fastWalk(0).value, pair->incomingFastDrift);
    EXPECT_EQ(in.pitch.slowWalk(0).smoothed, pair->incomingSmoothedDrift);
}

} // namespace
