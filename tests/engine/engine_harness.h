// A headless engine with its own parameter and display blocks, rendered
// in-process at a chosen host rate.
#pragma once

#include "engine/synth_engine.h"

#include <initializer_list>
#include <memory>
#include <vector>

struct EngineHarness {
    ParameterBlock params;
    DisplayBlock display;
    std::unique_ptr<SynthEngine> engine;
    std::vector<float> left;
    std::vector<float> right;
    // The values the control step handed the output stage, one per engine
    // sample of the last renderTraced call.
    std::vector<SynthEngine::VoiceSample> trace;

    struct Event {
        int32_t index; // engine sample of the traced block
        int32_t note;
        int32_t velocity; // 0 releases
    };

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

    // Renders frames engine samples one at a time (at the engine rate, one
    // frame is one engine sample) and records each sample's values; each
    // event is queued just before its sample.
    void renderTraced(int32_t frames, std::initializer_list<Event> events = {}) {
        trace.clear();
        for (int32_t i = 0; i < frames; ++i) {
            for (const Event& event : events)
                if (event.index == i) engine->queueNote(0, event.note, event.velocity);
            render(1);
            trace.push_back(engine->currentSample());
        }
    }
};
