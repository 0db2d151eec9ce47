// A SynthCore as the plug-in holds one, with a store and a listener that
// record what the core does with them.
#pragma once

#include "plugin/learned_controllers.h"
#include "plugin/synth_core.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

// The stored value as bytes, with counts of reads and writes.
struct MemoryStore : LearnedCcStore {
    std::optional<std::vector<uint8_t>> value;
    int32_t reads = 0;
    std::vector<std::vector<uint8_t>> writes;

    bool read(uint8_t* buffer, size_t& size) override {
        ++reads;
        if (!value || value->size() > kLearnedCcReadBytes) return false;
        std::copy(value->begin(), value->end(), buffer);
        size = value->size();
        return true;
    }
    long write(const uint8_t* data) override {
        writes.emplace_back(data, data + kLearnedCcBytes);
        value = writes.back();
        return 0;
    }

    void store(const int32_t (&table)[kLearnedCcCount]) {
        value.emplace(kLearnedCcBytes);
        encodeLearnedCcs(table, value->data());
    }
};

struct RecordingListener : CoreListener {
    struct Call {
        int32_t index;
        float value;
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> automated, refreshed;
    std::vector<int32_t> gateLeds;
    void parameterAutomated(int32_t index, float value) override {
        automated.push_back({index, value});
    }
    void parameterChanged(int32_t index, float value) override {
        refreshed.push_back({index, value});
    }
    void gateIndicatorChanged(int32_t gateLed) override { gateLeds.push_back(gateLed); }
};

// Engines are too large for a thread's stack: the core lives on the heap.
struct TestCore {
    MemoryStore store;
    RecordingListener listener;
    std::unique_ptr<SynthCore> owned = std::make_unique<SynthCore>(store, listener);
    SynthCore& core = *owned;
    float sampleRate;

    explicit TestCore(float sampleRate = 44100.0f) : sampleRate(sampleRate) {}

    // One host block into left and right (at least one frame each).
    void block(std::vector<float>& left, std::vector<float>& right, int32_t frames,
               const HostTime* time = nullptr) {
        left.assign(std::max(frames, 1), 0.0f);
        right.assign(std::max(frames, 1), 0.0f);
        float* outputs[2] = {left.data(), right.data()};
        core.render(sampleRate, time, outputs, frames);
    }

    // One host block appended to a recording of the left channel.
    void record(std::vector<float>& left, int32_t frames, const HostTime* time = nullptr) {
        std::vector<float> l, r;
        block(l, r, frames, time);
        left.insert(left.end(), l.begin(), l.begin() + frames);
    }

    // Blocks until the crossfade of the first block's exchange has ended.
    void settle() {
        std::vector<float> l, r;
        do
            block(l, r, 512);
        while (core.crossfadePosition() < 1.0f);
    }

    void noteOn(int32_t note, int32_t velocity) {
        core.processMidi(0x90, static_cast<uint8_t>(note), static_cast<uint8_t>(velocity), 0);
    }
};
