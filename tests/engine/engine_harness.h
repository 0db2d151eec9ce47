// A headless engine with its own parameter and display blocks, rendered
// in-process at a chosen host rate.
#pragma once

#include "engine/synth_engine.h"

#include <memory>
#include <vector>

struct EngineHarness {
    ParameterBlock params;
    DisplayBlock display;
    std::unique_ptr<SynthEngine> engine;
    std::vector<float> left;
    std::vector<float> right;

    explicit EngineHarness(int32_t sampleRate = 44100) {
        params.a4_frequency = 440.0f;
        params.sample_rate = sampleRate;
        engine = std::make_unique<SynthEngine>(&params, &display);
    }

    // Sets a smoothed knob already at rest, so the smoothing leaves it there.
    void setKnob(float ParameterBlock::*knob, float ParameterBlock::*smoothed, float value) {
        params.*knob = value;
        params.*smoothed = value;
    }

    void noteOn(int32_t note, int32_t deltaFrames = 0) {
        engine->queueNote(deltaFrames, note, 100);
    }
    void noteOff(int32_t note, int32_t deltaFrames = 0) { engine->queueNote(deltaFrames, note, 0); }

    // Renders one block; its frames are appended to left and right.
    void render(int32_t frames) {
        std::vector<float> l(frames > 0 ? frames : 0), r(frames > 0 ? frames : 0);
        float* outputs[2] = {l.data(), r.data()};
        engine->render(outputs, frames);
        left.insert(left.end(), l.begin(), l.end());
        right.insert(right.end(), r.begin(), r.end());
    }
};
