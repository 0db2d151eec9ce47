// Pitch, LFO, modulation buses and the filter chain. (Placeholder until the
// voice lands: no pitch movement or LFO, buses at 0, the filter passes its
// input through.)
#include "engine/synth_engine.h"

void SynthEngine::updatePitch() {}

void SynthEngine::updateLfo() {}

double SynthEngine::mwBus() {
    if (!mwBusReady) {
        mwBusReady = true;
        mwBusValue = 0.0;
    }
    return mwBusValue;
}

double SynthEngine::onBus() {
    if (!onBusReady) {
        onBusReady = true;
        onBusValue = 0.0;
    }
    return onBusValue;
}

double SynthEngine::filter(double input, double envelope, int32_t channel) {
    (void)envelope;
    (void)channel;
    return input;
}
