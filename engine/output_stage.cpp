#include "engine/output_stage.h"

#include "engine/engine_rate.h"

#include <algorithm>

namespace {

// Highest host rate the resampler is driven at: above it one engine sample
// could push more frames than the output ring's safety margin below allows.
constexpr int32_t kMaxHostRate = 32 * kEngineRate;

// Unread frames the output ring may hold after an engine sample. The margin
// above it covers what one engine sample can push at up to kMaxHostRate, so a
// push never overwrites an unread frame.
constexpr int32_t kMaxHeldFrames = RingBuffer<EngineFrame>::kCapacity - 1 - 64;

} // namespace

OutputStage::OutputStage()
    : resamplerInput(std::make_unique<RingBuffer<EngineFrame>>()),
      ring(std::make_unique<RingBuffer<EngineFrame>>()),
      resampler(std::make_unique<SampleRateConverter>()) {}

void OutputStage::startBlock(float* const* blockOutputs, int32_t frames, int32_t sampleRate) {
    outputs = blockOutputs;
    wanted = std::max(frames, 0);
    copied = 0;
    hostRate = sampleRate > 0 ? std::min(sampleRate, kMaxHostRate) : kEngineRate;
    ratio = hostRate / static_cast<double>(kEngineRate);
}

void OutputStage::copyOut(int32_t count) {
    for (; count > 0; --count, ++copied) {
        const EngineFrame frame = ring->pop();
        outputs[0][copied] = frame.lane[0];
        outputs[1][copied] = frame.lane[1];
    }
}

void OutputStage::pushThroughRing(const EngineFrame& frame) {
    if (hostRate == kEngineRate) {
        ring->push(frame);
    } else {
        resamplerInput->push(frame);
        resampler->process(*resamplerInput, *ring, ratio);
    }

    // Keep room in the ring: hand the block what it still needs, and drop
    // the oldest frames that no call has asked for.
    const int32_t excess = ring->available() - kMaxHeldFrames;
    if (excess > 0) {
        const int32_t toCopy = std::min(excess, wanted - copied);
        copyOut(toCopy);
        for (int32_t k = toCopy; k < excess; ++k)
            ring->pop();
    }
}

void OutputStage::finishBlock() {
    copyOut(wanted - copied);
}
