// The output stage: carries the engine's stereo frames to the host's buffers,
// through the resampler when the host rate is not the engine rate. A block
// renders engine samples while needsMore() says so; frames are handed to the
// host early whenever the output ring would fill up, so none is overwritten.
#pragma once

#include "engine/engine_frame.h"
#include "engine/engine_rate.h"
#include "engine/ring_buffer.h"
#include "engine/sample_rate_converter.h"

#include <cstdint>
#include <memory>

class OutputStage {
public:
    OutputStage();
    OutputStage(const OutputStage&) = delete;
    OutputStage& operator=(const OutputStage&) = delete;

    // Audio thread: a block of frames frames (none below 0) for outputs[0]
    // (left) and outputs[1] (right) at the host's sampleRate; a rate the host
    // never reported (0 or below) plays as the engine rate.
    void startBlock(float* const* outputs, int32_t frames, int32_t sampleRate);
    // Whether the block still lacks frames that no engine sample has made.
    bool needsMore() const { return copied + ring->available() < wanted; }
    // One engine sample's frame.
    void push(const EngineFrame& frame) {
        // At the engine rate with nothing waiting in the ring the frame goes
        // straight to the host: the ring would hand on the same values in the
        // same order.
        if (hostRate == kEngineRate && ring->available() == 0 && copied < wanted) {
            outputs[0][copied] = frame.lane[0];
            outputs[1][copied] = frame.lane[1];
            ++copied;
            return;
        }
        pushThroughRing(frame);
    }
    // Copies the rest of the block's frames to the host.
    void finishBlock();

    int32_t blockFrames() const { return wanted; }
    // The host frame of this block that the next frame made will land on:
    // frames handed to the host so far plus those waiting for it.
    int32_t outputPosition() const { return copied + ring->available(); }
    // Host-rate frames made and not yet handed to the host.
    int32_t heldFrames() const { return ring->available(); }

private:
    void pushThroughRing(const EngineFrame& frame);
    void copyOut(int32_t count);

    std::unique_ptr<RingBuffer<EngineFrame>> resamplerInput; // engine-rate frames
    std::unique_ptr<RingBuffer<EngineFrame>> ring;           // host-rate frames
    std::unique_ptr<SampleRateConverter> resampler;
    float* const* outputs = nullptr;
    int32_t wanted = 0;
    int32_t copied = 0;
    int32_t hostRate = 0;
    double ratio = 1.0; // host rate / engine rate
};
