// The oscillator accessors. (Placeholder until the oscillator bank lands: the
// bank renders silence, and frequencies and wave values are not handed over.)
#include "engine/synth_engine.h"

namespace {

double bankLane(SynthEngine& engine, int32_t lane) {
    if (!engine.bankFrameReady) {
        engine.bankFrame = engine.oscillatorBank->renderFrame();
        engine.bankFrameReady = true;
    }
    return engine.bankFrame.lane[lane];
}

} // namespace

double SynthEngine::oscillator1() {
    if (!osc1Ready) {
        osc1Output = bankLane(*this, 0);
        osc1Ready = true;
    }
    return osc1Output;
}

double SynthEngine::oscillator2() {
    if (!osc2Ready) {
        osc2Output = bankLane(*this, 1);
        osc2Ready = true;
    }
    return osc2Output;
}

double SynthEngine::oscillator3() {
    if (!osc3Ready) {
        osc3Output = bankLane(*this, 2);
        osc3Ready = true;
    }
    return osc3Output;
}
