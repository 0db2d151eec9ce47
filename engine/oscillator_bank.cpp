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

void OscillatorBank::subStep() {
    if (crossfade < kCrossfadeLength) {
        const EngineFrame fresh = cache->readCurrent(phase);
        const float t = static_cast<float>(crossfade) * 0.015625f; // crossfade / 64
        previousOutput =
            cache->readPreviousAndAdvance(phase, readIncrement, modulation, smoothedIncrement);
        for (int lane = 0; lane < 4; ++lane)
            output.lane[lane] = previousOutput.lane[lane] * (1.0f - t) + fresh.lane[lane] * t;
    } else {
        output = cache->readAndAdvance(phase, readIncrement, modulation, smoothedIncrement);
    }
}

EngineFrame OscillatorBank::renderFrame() {
    if (refreshCounter % kRefreshInterval == 0 || firstFrame) refreshTables();
    ++refreshCounter;

    const bool fm = limited::three_one_fm(*params) != 0;
    const float os = fm ? static_cast<float>(kOversampling) : 1.0f;
    for (int i = 0; i < 3; ++i) {
        increment.lane[i] = oscFrequency[i] / kEngineRate / os;
        readIncrement.lane[i] = increment.lane[i];
    }
    // A synced oscillator 2 plays its synced table at oscillator 1's rate.
    if (limited::one_two_sync(*params) != 0 && increment.lane[0] > kSyncThreshold)
        readIncrement.lane[1] = increment.lane[0];

    if (!fm) {
        modulation.lane[0] = 0.0f;
        subStep();
    } else {
        for (int s = 0; s < kOversampling; ++s) {
            modulation.lane[0] = 4.0f * smoothedIncrement.lane[0] * output.lane[2];
            subStep();
            oversampledRing.push(output);
        }
        decimate();
        output = decimatedRing.pop();
    }

    if (crossfade < kCrossfadeLength) ++crossfade;
    for (float& lane : output.lane)
        lane *= 4.0f;
    firstFrame = false;
    return output;
}

void OscillatorBank::decimate() {
    using simd::Float4;
    const EngineFrame* taps = fir->data();
    const EngineFrame* ring = oversampledRing.buffer.get();
    constexpr int32_t kTaps = static_cast<int32_t>(std::tuple_size_v<Decimate4Kernel>);
    while (oversampledRing.available() >= kOversampling) {
        // The window runs back from the first unread sub-sample. One vector
        // multiply and add per tap, in the taps' order: each lane sums exactly
        // as a lane on its own would.
        const int32_t newest = oversampledRing.readIndex;
        Float4 acc;
        for (int32_t j = 0; j < kTaps; ++j) {
            const EngineFrame& sample = ring[(newest - j) & oversampledRing.kIndexMask];
            acc = acc + Float4::load(taps[j].lane) * Float4::load(sample.lane);
        }
        EngineFrame out;
        (acc * Float4(0.25f)).store(out.lane); // the taps sum to about 4
        decimatedRing.push(out);
        oversampledRing.readIndex = (newest + kOversampling) & oversampledRing.kIndexMask;
    }
}
