// A held note through one engine, set up the way the benchmarks and the
// golden-output test play it: all three oscillators and noise on, a high
// resonance, and the circuit, filter mode, FM and host rate of the case.
#pragma once

#include "engine/synth_engine.h"
#include "params/parameters.h"

#include <cstdint>
#include <memory>

struct EngineScenario {
    int32_t circuit = 0; // "Filter Circuit" step: 0 Standard, 1 HQ, 2 Bypass, 3..5 Drive I..III
    int32_t mode = 0;    // 0 "Dual LP", 1 "HP/LP"
    bool fm = false;
    bool sync = false;
    int32_t sampleRate = kEngineRate; // host rate
    float resonance = 0.8f;
    float cutoff = 0.6f;
};

struct ScenarioEngine {
    std::unique_ptr<ParameterBlock> params = std::make_unique<ParameterBlock>();
    std::unique_ptr<DisplayBlock> display = std::make_unique<DisplayBlock>();
    std::unique_ptr<SynthEngine> engine;

    explicit ScenarioEngine(const EngineScenario& s) {
        ParameterBlock& p = *params;
        p.a4_frequency = 440.0f;
        p.sample_rate = s.sampleRate;
        applyParameterValue(p, param::osc2_on, 1.0f);
        applyParameterValue(p, param::osc3_on, 1.0f);
        applyParameterValue(p, param::noise_on, 1.0f);
        applyParameterValue(p, param::osc2_wave, 0.3f);
        applyParameterValue(p, param::osc3_wave, 0.7f);
        applyParameterValue(p, param::osc2_freq_normal, 0.57f);
        applyParameterValue(p, param::filter_circuit, static_cast<float>(s.circuit) / 5.0f);
        applyParameterValue(p, param::mode, static_cast<float>(s.mode));
        applyParameterValue(p, param::three_one_fm, s.fm ? 1.0f : 0.0f);
        applyParameterValue(p, param::one_two_sync, s.sync ? 1.0f : 0.0f);
        applyParameterValue(p, param::resonance, s.resonance);
        applyParameterValue(p, param::cutoff, s.cutoff);
        engine = std::make_unique<SynthEngine>(params.get(), display.get());
    }

    void noteOn(int32_t note, int32_t deltaFrames = 0) {
        engine->queueNote(deltaFrames, note, 100);
    }
    void noteOff(int32_t note, int32_t deltaFrames = 0) { engine->queueNote(deltaFrames, note, 0); }
};
