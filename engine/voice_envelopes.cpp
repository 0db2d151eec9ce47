/*
 * Drives two envelopes from one gate decision per sample and stores their outputs, so that reading
 * a value never moves an envelope. startSample() works out the gate once and passes it through
 * valueForSample() for the filter and then the volume. Note events reach both through trigger(),
 * between samples' steps. Taking over another voice copies the envelopes' state only: the stored
 * outputs and lastGate stay as they were.
 */
#include "engine/voice_envelopes.h"

#include "params/choices.h"
#include "params/parameter_limits.h"

#include <cmath>
#include <initializer_list>

namespace {

constexpr int32_t kFilterKind = 0;
constexpr int32_t kVolumeKind = 1;
constexpr int32_t kFinished = 4; // Envelope::stage after its release

double valueForSample(Envelope& envelope, double held, GateSource gate, GateSource lastGate,
                      bool keyHeld, int32_t sampleCounter) {
    bool open = keyHeld;
    if (gate == GateSource::On) {
        if (lastGate != GateSource::On) envelope.trigger(false);
        open = true;
    }
    // With the counter at 4 the envelope ticks; at 5 the value from 4 is returned, so a trigger on
    // an odd sample shows one sample later.
    return sampleCounter % 2 == 0 ? envelope.tick(open) : held;
}

} // namespace

VoiceEnvelopes::VoiceEnvelopes(ParameterBlock* params)
    : filter(kFilterKind, params), volume(kVolumeKind, params), params(params) {}

void VoiceEnvelopes::startSample(bool keyHeld, int32_t sampleCounter) {
    const GateSource gate = choiceOf<GateSource>(limited::gate(*params));
    const GateSource before = choiceOf<GateSource>(lastGate);
    filterValue_ = valueForSample(filter, filterValue_, gate, before, keyHeld, sampleCounter);
    volumeValue_ = valueForSample(volume, volumeValue_, gate, before, keyHeld, sampleCounter);
    // Written after both calls, so that both envelopes see the same change of gate source.
    lastGate = stepOf(gate);
}

void VoiceEnvelopes::trigger(bool legato) {
    filter.trigger(legato);
    volume.trigger(legato);
}

void VoiceEnvelopes::clearIfNotFinite() {
    for (Envelope* e : {&filter, &volume}) {
        // One NaN or infinity among the five makes the sum non-finite, so a single test covers
        // them.
        const float sum =
            e->value + e->elapsedTime + e->segmentPosition + e->startLevel + e->releaseStartLevel;
        if (std::isfinite(sum)) continue;
        e->stage = kFinished;
        e->value = e->elapsedTime = e->segmentPosition = 0.0f;
        e->startLevel = e->releaseStartLevel = 0.0f;
        e->segmentIndex = 1;
    }
    if (!std::isfinite(filterValue_)) filterValue_ = 0.0;
    if (!std::isfinite(volumeValue_)) volumeValue_ = 0.0;
}

void VoiceEnvelopes::takeVoiceFrom(const VoiceEnvelopes& outgoing) {
    filter.takeStateFrom(outgoing.filter);
    volume.takeStateFrom(outgoing.volume);
}
