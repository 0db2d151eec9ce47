#include "plugin/engine_exchange.h"

#include <atomic>

namespace {

// The fields compared, in cache order.
constexpr int32_t ParameterBlock::*kStructuralFields[kStructuralCount] = {
    &ParameterBlock::osc1_on,  &ParameterBlock::osc2_on,        &ParameterBlock::osc3_on,
    &ParameterBlock::noise_on, &ParameterBlock::mode,           &ParameterBlock::lp_poles,
    &ParameterBlock::hp_poles, &ParameterBlock::filter_circuit,
};

int32_t structuralValue(const ParameterBlock& block, int32_t position) {
    // Written whole from other threads.
    const int32_t& field = block.*kStructuralFields[position];
    return std::atomic_ref<int32_t>(const_cast<int32_t&>(field)).load(std::memory_order_relaxed);
}

void carryEnvelope(const Envelope& from, Envelope& to) {
    to.stage = from.stage;
    to.value = from.value;
    to.elapsedTime = from.elapsedTime;
    to.segmentIndex = from.segmentIndex;
    to.segmentPosition = from.segmentPosition;
    to.startLevel = from.startLevel;
    to.releaseStartLevel = from.releaseStartLevel;
    to.rateCountdown = 0;
}

void resetFilterStage(FilterStage& stage) {
    stage.lastResonance = -1.0;
    stage.lastCutoff = 0.0;
}

} // namespace

bool structureChanged(const ParameterBlock& block,
                      const int32_t (&structuralCache)[kStructuralCount]) {
    for (int32_t position = 0; position < kStructuralCount; ++position)
        if (structuralValue(block, position) != structuralCache[position]) return true;
    return false;
}

void cacheStructure(const ParameterBlock& block, int32_t (&structuralCache)[kStructuralCount]) {
    for (int32_t position = 0; position < kStructuralCount; ++position)
        structuralCache[position] = structuralValue(block, position);
}

void carryVoiceState(const SynthEngine& outgoing, SynthEngine& incoming) {
    // Both rings have the same links by index, so only the contents travel.
    for (int32_t k = 0; k < SynthEngine::kNoteCount; ++k) {
        const NoteNode& from = outgoing.notes[k];
        NoteNode& to = incoming.notes[k];
        to.deltaFrames = from.deltaFrames;
        to.note = from.note;
        to.velocity = from.velocity;
        to.pending = from.pending;
        to.held = from.held;
    }
    incoming.noteListHead = &incoming.notes[outgoing.noteListHead - outgoing.notes];

    for (int32_t channel = 0; channel < 2; ++channel) {
        resetFilterStage(*incoming.lowPass[channel]);
        resetFilterStage(*incoming.highPass[channel]);
    }
    incoming.cachedCutoffHz = -1.0;
    incoming.cachedNoteHz = -1.0;
    incoming.cachedNote = -1.0;
    incoming.cachedSpacing = -1.0;

    incoming.glidePitch = outgoing.glidePitch;
    incoming.osc1Drift.value = outgoing.osc1Drift.value;
    incoming.osc2Drift.value = outgoing.osc2Drift.value;
    incoming.osc3Drift.value = outgoing.osc3Drift.value;
    incoming.lfoPhase = outgoing.lfoPhase;

    carryEnvelope(outgoing.filterEnvelopeGenerator, incoming.filterEnvelopeGenerator);
    carryEnvelope(outgoing.volumeEnvelopeGenerator, incoming.volumeEnvelopeGenerator);
}
