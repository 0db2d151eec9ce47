// The voice's filter and volume envelopes and their gate. Gate source "On"
// holds the gate open (and restarts both envelopes when switched to);
// otherwise the sounding key is the gate. Both step on even engine samples
// only and hold their value in between; each sample's values are taken once,
// at its start, and read by every consumer after that.
#pragma once

#include "engine/envelope.h"
#include "params/parameter_block.h"

#include <cstdint>

class VoiceEnvelopes {
public:
    explicit VoiceEnvelopes(ParameterBlock* params);

    // Audio thread, at the start of every engine sample: the filter envelope's
    // value, then the volume envelope's. sampleCounter paces the steps.
    void startSample(bool keyHeld, int32_t sampleCounter);
    double filterValue() const { return filterValue_; }
    double volumeValue() const { return volumeValue_; }
    // Holds the values of the current sample as if startSample had taken them.
    void hold(double filterValue, double volumeValue) {
        filterValue_ = filterValue;
        volumeValue_ = volumeValue;
    }

    // The sounding key moved; legato when a key was sounding before.
    void trigger(bool legato);
    // Continues outgoing's envelopes (see Envelope::takeStateFrom).
    void takeVoiceFrom(const VoiceEnvelopes& outgoing);
    // An envelope whose state is infinite or NaN falls silent (finished, at 0).
    void clearIfNotFinite();

    Envelope filter;
    Envelope volume;

private:
    ParameterBlock* params; // not owned
    int32_t lastGate = 0;   // gate source as seen by the previous sample
    double filterValue_ = 0.0;
    double volumeValue_ = 0.0;
};
