#include "engine/oscillator_bank.h"

#include "engine/engine_rate.h"
#include "engine/random_generator.h"
#include "engine/simd.h"
#include "params/parameter_limits.h"

#include <algorithm>
#include <tuple>

namespace {

constexpr float kSyncThreshold = 8.0f / kEngineRate; // a master below 8 Hz does not sync
constexpr float kFmCeiling = 20000.0f / kEngineRate; // how far FM may push the master up

} // namespace

OscillatorBank::OscillatorBank(WavetableCache* cache, ParameterBlock* params, DisplayBlock*)
    : cache(cache), params(params) {
    for (int i = 0; i < 3; ++i) {
        seed = randomStep(seed);
        phase.lane[i] = randomUnipolar(seed);
    }
}

void OscillatorBank::refreshTables() {
    refreshCounter = 0;
    int32_t frame[3];
    WaveShape shape[3] = {WaveShape::None, WaveShape::None, WaveShape::None};
    int32_t amount[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i)
        frame[i] = WavetableCache::frameFor(oscWave[i]);

    // Hard sync: oscillator 2's table becomes what it plays during one cycle
    // of oscillator 1, in units of 1/255.875 of their frequency ratio.
    if (limited::one_two_sync(*params) != 0 && increment.lane[0] > kSyncThreshold) {
        float x = increment.lane[0];
        if (limited::three_one_fm(*params) != 0) {
            // Where FM by oscillator 3's last output moves the master.
            const float up = kFmCeiling - x;
            const float down = x - kSyncThreshold;
            const float m = std::min(std::max(up, 0.0f), std::max(down, 0.0f));
            x = x + (m / x) * output.lane[2] * (x * 0.6f);
        }
        shape[1] = WaveShape::SyncRead;
        amount[1] = static_cast<int32_t>(
            static_cast<double>(increment.lane[1]) * 255.875 / static_cast<double>(x) + 0.5);
    }

    bool changed = false;
    for (int i = 0; i < 3; ++i) {
        const int32_t harmonics = WavetableCache::harmonicsFor(readIncrement.lane[i]);
        bool rebuilt = false;
        const float* table = cache->acquire(i, harmonics, frame[i], shape[i], amount[i], rebuilt);
        if (rebuilt) {
            cache->previousTable[i] = cache->scratchTable[i].data();
            changed = true;
        } else {
            cache->previousTable[i] = cache->currentTable[i];
            changed = changed || table != cache->currentTable[i];
        }
        cache->currentTable[i] = table;
    }
    if (changed && !firstFrame) crossfade = 0;
}

simd::Float4 OscillatorBank::subStep(simd::Float4 step, simd::Float4 phaseModulation) {
    using simd::Float4;
    if (crossfade < kCrossfadeLength) {
        const Float4 fresh = cache->readCurrentLanes(phase);
        const float t = static_cast<float>(crossfade) * 0.015625f; // crossfade / 64
        const Float4 previous =
            cache->readPreviousAndAdvanceLanes(phase, step, phaseModulation, smoothedIncrement);
        previous.store(previousOutput.lane);
        return previous * Float4(1.0f - t) + fresh * Float4(t);
    }
    return cache->readAndAdvanceLanes(phase, step, phaseModulation, smoothedIncrement);
}

EngineFrame OscillatorBank::renderFrame() {
    using simd::Float4;
    using simd::setLanes;
    if (refreshCounter % kRefreshInterval == 0 || firstFrame) refreshTables();
    ++refreshCounter;

    const bool fm = limited::three_one_fm(*params) != 0;
    // Cycles per (sub-)sample, in lanes. Dividing by the oversampling (1 or
    // 4) is exact, so it is the multiply by its reciprocal.
    const float perSubSample = fm ? 1.0f / static_cast<float>(kOversampling) : 1.0f;
    const Float4 stepLanes =
        setLanes<Float4>(oscFrequency[0], oscFrequency[1], oscFrequency[2], 0.0f) /
        Float4(static_cast<float>(kEngineRate)) * Float4(perSubSample);
    const float step[3] = {simd::laneOf<0>(stepLanes), simd::laneOf<1>(stepLanes),
                           simd::laneOf<2>(stepLanes)};
    // A synced oscillator 2 plays its synced table at oscillator 1's rate.
    const bool synced = limited::one_two_sync(*params) != 0 && step[0] > kSyncThreshold;
    // Built in registers and stored whole: the readers load them as vectors.
    const Float4 readStep =
        setLanes<Float4>(step[0], synced ? step[0] : step[1], step[2], readIncrement.lane[3]);
    setLanes<Float4>(step[0], step[1], step[2], increment.lane[3]).store(increment.lane);
    readStep.store(readIncrement.lane);

    Float4 frame;
    if (!fm) {
        frame = subStep(readStep, Float4(0.0f));
    } else {
        float modulator = output.lane[2]; // oscillator 3's last output
        for (int s = 0; s < kOversampling; ++s) {
            const float m = 4.0f * smoothedIncrement.lane[0] * modulator;
            const Float4 sub = subStep(readStep, setLanes<Float4>(m, 0.0f, 0.0f, 0.0f));
            modulator = simd::laneOf<2>(sub);
            EngineFrame subFrame;
            sub.store(subFrame.lane);
            oversampledRing.push(subFrame);
            // The frame's FIR needs only this first sub-sample of the four:
            // summed now, its chain of adds runs under the next sub-steps.
            if (s == 0) frame = decimatedFrame();
        }
        oversampledRing.readIndex =
            (oversampledRing.readIndex + kOversampling) & oversampledRing.kIndexMask;
    }

    if (crossfade < kCrossfadeLength) ++crossfade;
    (frame * Float4(4.0f)).store(output.lane);
    firstFrame = false;
    return output;
}

simd::Float4 OscillatorBank::decimatedFrame() const {
    using simd::Float4;
    constexpr int32_t kTaps = static_cast<int32_t>(std::tuple_size_v<Decimate4Kernel>);
    const EngineFrame* taps = fir->data();
    const EngineFrame* ring = oversampledRing.buffer.get();
    // The window runs back from the first unread sub-sample, wrapping once
    // at the ring's start: taps 0..newest read down from newest, the rest
    // down from the ring's end. One vector multiply and add per tap, in the
    // taps' order: each lane sums exactly as a lane on its own would.
    const int32_t newest = oversampledRing.readIndex;
    const int32_t beforeWrap = std::min(newest + 1, kTaps);
    Float4 acc;
    for (int32_t j = 0; j < beforeWrap; ++j)
        acc = acc + Float4::load(taps[j].lane) * Float4::load(ring[newest - j].lane);
    const EngineFrame* wrapped = ring + oversampledRing.kCapacity;
    for (int32_t j = beforeWrap; j < kTaps; ++j)
        acc = acc + Float4::load(taps[j].lane) * Float4::load(wrapped[newest - j].lane);
    return acc * Float4(0.25f); // the taps sum to about 4
}
