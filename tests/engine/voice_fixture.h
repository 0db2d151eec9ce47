// A headless engine for the voice tests: a parameter block at 440 Hz, no
// drift amount, and helpers to reach the per-sample state directly.
#pragma once

#include "engine/synth_engine.h"

#include <cmath>
#include <memory>

struct VoiceFixture {
    std::unique_ptr<ParameterBlock> params = std::make_unique<ParameterBlock>();
    std::unique_ptr<DisplayBlock> display = std::make_unique<DisplayBlock>();
    std::unique_ptr<SynthEngine> engine;

    VoiceFixture() {
        params->a4_frequency = 440.0f;
        params->drift_amount = 0;
        engine = std::make_unique<SynthEngine>(params.get(), display.get());
    }

    // A new engine sample: what the control step clears before anyone asks.
    void newSample() {
        engine->buses.newSample();
        engine->oscillators.newSample();
    }

    // Holds both bus values for the current sample.
    void holdBuses(double mw, double on) {
        engine->buses.holdMw(mw);
        engine->buses.holdOn(on);
    }

    void holdFilterEnvelope(double value) {
        engine->envelopes.hold(value, engine->envelopes.volumeValue());
    }

    // The sounding note becomes note: its key goes down and, in the default
    // "Last" mode, takes over.
    void pressKey(int note) {
        engine->queueNote(0, note, 100);
        engine->processNotesAt(0);
    }

    // The same with the glide already there.
    void playNote(int note) {
        pressKey(note);
        engine->pitch.setGlide(note);
    }
};

inline double semitonesOf(double hz) {
    return 69.0 + 12.0 * std::log2(hz / 440.0);
}
