// The plug-in's audio members as the plug-in object holds them: two parameter
// blocks, two displays, two real engines and the fade buffers, driven through
// the portable audio block.
#pragma once

#include "plugin/audio_block.h"
#include "plugin/crossfade.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

// Members are initialised in the order they are declared, so members comes last: by then the
// pointers, counters and fade buffers it is built from already exist.
struct PluginAudio {
    ParameterBlock blockA, blockB;
    DisplayBlock displayA, displayB;
    std::unique_ptr<SynthEngine> engineA, engineB;
    // The current and spare pairs start out on A and B. They don't own anything; the engines
    // belong to the unique_ptrs above, and the pointers are what an exchange can swap.
    ParameterBlock* params = &blockA;
    ParameterBlock* spareParams = &blockB;
    DisplayBlock* display = &displayA;
    DisplayBlock* spareDisplay = &displayB;
    SynthEngine* engine = nullptr;
    SynthEngine* spareEngine = nullptr;
    // The constructor hands the addresses of these samples to members, so neither vector may be
    // resized afterwards.
    std::vector<float> fadeLeft = std::vector<float>(kFadeBufferFrames);
    std::vector<float> fadeRight = std::vector<float>(kFadeBufferFrames);
    float crossfadePosition = 1.0f;
    int32_t crossfadeFrame = 0;
    int32_t structuralCache[kStructuralCount];
    std::atomic<uint32_t> exchangeCount{0};
    int32_t lastGateLed = -1;
    AudioMembers members;

    // engine and spareEngine are still null while members is built and are set in the body, which
    // works because members refers to these fields instead of copying them.
    explicit PluginAudio(float sampleRate = 44100.0f)
        : members{{params, spareParams, display, spareDisplay, engine, spareEngine,
                   crossfadePosition, crossfadeFrame, structuralCache, exchangeCount},
                  fadeLeft.data(),
                  fadeRight.data(),
                  sampleRate,
                  lastGateLed} {
        // Both blocks get the same starting values, since either can become the current one.
        blockA.pitch_bend = blockB.pitch_bend = 0.5f;
        blockA.sample_rate = blockB.sample_rate = static_cast<int32_t>(sampleRate);
        engineA = std::make_unique<SynthEngine>(&blockA, &displayA);
        engineB = std::make_unique<SynthEngine>(&blockB, &displayB);
        engine = engineA.get();
        spareEngine = engineB.get();
        std::copy(std::begin(kInitialStructuralCache), std::end(kInitialStructuralCache),
                  structuralCache);
    }

    // One host block; returns whether the gate indicator changed.
    bool block(std::vector<float>& left, std::vector<float>& right, int32_t frames,
               const HostTime* time = nullptr) {
        // At least one sample is allocated, so a block of 0 frames still passes usable output
        // pointers.
        left.assign(std::max(frames, 1), 0.0f);
        right.assign(std::max(frames, 1), 0.0f);
        float* outputs[2] = {left.data(), right.data()};
        return renderAudioBlock(members, time, outputs, frames);
    }

    // One host block appended to a recording.
    void record(std::vector<float>& left, int32_t frames, const HostTime* time = nullptr) {
        std::vector<float> l, r;
        block(l, r, frames, time);
        // Appends exactly frames samples, so the extra one from a block of 0 frames stays out of
        // the recording. The right channel is dropped.
        left.insert(left.end(), l.begin(), l.begin() + frames);
    }
};
