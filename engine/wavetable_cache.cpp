#include "engine/wavetable_cache.h"

#include "engine/simd.h"
#include "engine/wave_frames.h"

#include <algorithm>
#include <cmath>

static_assert(kWaveFrameCount == WavetableCache::kFrames &&
              kWaveFrameLength == WavetableCache::kCycle);

void shapeSyncRead(float* cycle, float x) {
    constexpr int32_t n = WavetableCache::kCycle;
    std::array<float, n> out;
    const float speed = x * 8.0f;
    float p = 0.0f;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t k = static_cast<int32_t>(p);
        const float f = p - static_cast<float>(k);
        out[i] = (1.0f - f) * cycle[k % n] + f * cycle[(k + 1) % n];
        p += speed;
    }
    std::copy(out.begin(), out.end(), cycle);
}

WavetableCache::WavetableCache(ParameterBlock*, DisplayBlock*) {
    forwardFft = kiss_fftr_alloc(kCycle, 0, nullptr, nullptr);
    inverseFft = kiss_fftr_alloc(kCycle, 1, nullptr, nullptr);
    scratchTable.reset(new Table[kOscillators]());
    tablePool = std::make_unique_for_overwrite<float[]>(static_cast<size_t>(kOscillators) * kSlots *
                                                        kTableLength);
    workCycle.reset(new std::array<float, kCycle>[kOscillators]());
    workSpectrum.reset(new std::array<kiss_fft_cpx, kBins>[kOscillators]());
    for (int32_t o = 0; o < kOscillators; ++o) {
        currentTable[o] = previousTable[o] = scratchTable[o].data();
        source[o] = &waveFrames[0][0];
    }
}

WavetableCache::~WavetableCache() {
    kiss_fftr_free(forwardFft);
    kiss_fftr_free(inverseFft);
}

int32_t WavetableCache::frameFor(float wave) {
    // Limited before the conversion: a wave value outside 0..1 (or NaN) never
    // reads past the table, nor converts a float no int can hold.
    const float w = wave >= 0.0f ? std::min(wave, 1.0f) : 0.0f;
    const int32_t frame = static_cast<int32_t>(w * 255.0f + 0.5f);
    return std::clamp(frame, 0, kFrames - 1);
}

int32_t WavetableCache::harmonicsFor(float increment) {
    if (increment > 0.5f) return 0;
    // 1 - (inc - 0.5) / inc is floor(0.5 / inc) up to rounding. The quotient
    // is bounded before the conversion: a zero or tiny increment would make it
    // overflow an int.
    const float quotient = (increment - 0.5f) / increment;
    if (!(quotient > -static_cast<float>(kMaxHarmonics))) return kMaxHarmonics;
    if (quotient >= 1.0f) return 0;
    return std::clamp(1 - static_cast<int32_t>(quotient), 0, kMaxHarmonics);
}

const float* WavetableCache::acquire(int32_t o, int32_t harmonics, int32_t frame, WaveShape shape,
                                     int32_t shapeAmount, bool& rebuilt) {
    const WavetableKey* key = keys[o];
    uint8_t* age = ages[o];
    auto matches = [&](const WavetableKey& k) {
        return k.built && k.harmonics == harmonics && k.frame == frame && k.shape == shape &&
               k.shapeAmount == shapeAmount;
    };

    // Nearest to the last hit first, alternating downwards and upwards.
    const int32_t h = lastHit[o];
    for (int32_t r = 0; r < kSlots / 2; ++r) {
        for (const int32_t index : {(h - r + kSlots) % kSlots, (h + 1 + r) % kSlots}) {
            if (matches(key[index])) {
                age[index] = kUsedAge;
                lastHit[o] = index;
                rebuilt = false;
                return table(o, index);
            }
        }
    }

    // Miss. Keep the playing table before the scan may choose its very slot.
    // Before the first build that is slot 0's table, silent; its pool memory
    // was never written, so the copy is of zeros instead.
    rebuilt = true;
    if (key[lastHit[o]].built) {
        const float* playing = table(o, lastHit[o]);
        std::copy(playing, playing + kTableLength, scratchTable[o].begin());
    } else {
        scratchTable[o].fill(0.0f);
    }

    // The first slot at age 0 from the cursor on; slot 0 when the scan wraps.
    int32_t t = replaceCursor[o];
    while (age[t] > 0) {
        t = (t + 1) % kSlots;
        if (t == 0) break;
    }
    replaceCursor[o] = (t + 1) % kSlots;
    float* const built = table(o, t);

    // A change of the harmonic count alone reuses the forward spectrum.
    if (!(workValid[o] && workFrame[o] == frame && workShape[o] == shape &&
          workShapeAmount[o] == shapeAmount)) {
        const float* cycle = source[o] + static_cast<size_t>(frame) * kCycle;
        std::copy(cycle, cycle + kCycle, workCycle[o].begin());
        if (shape == WaveShape::SyncRead)
            shapeSyncRead(workCycle[o].data(), static_cast<float>(shapeAmount) / 2047.0f);
        kiss_fftr(forwardFft, workCycle[o].data(), workSpectrum[o].data());
        workSpectrum[o][0] = kiss_fft_cpx{0.0f, 0.0f}; // no DC offset in any table
        workFrame[o] = frame;
        workShape[o] = shape;
        workShapeAmount[o] = shapeAmount;
        workValid[o] = true;
    }

    // Band-limit: bins 0..n kept, the rest (always the Nyquist bin) cleared.
    const int32_t kept = std::clamp(harmonics, 0, kMaxHarmonics) + 1;
    std::copy(workSpectrum[o].begin(), workSpectrum[o].begin() + kept, bandSpectrum.begin());
    std::fill(bandSpectrum.begin() + kept, bandSpectrum.end(), kiss_fft_cpx{0.0f, 0.0f});

    // The inverse transform is unnormalised.
    kiss_fftri(inverseFft, bandSpectrum.data(), built);
    constexpr float kScale = 1.0f / kCycle;
    for (int32_t s = 0; s < kCycle; ++s)
        built[s] *= kScale;
    built[kCycle] = built[0];

    keys[o][t] = WavetableKey{harmonics, frame, shape, shapeAmount, true};
    age[t] = kUsedAge;
    lastHit[o] = t;
    return built;
}

void WavetableCache::ageSlots() {
    // Branch-free over the flat array, so that it runs in vector lanes.
    uint8_t* age = &ages[0][0];
    for (int32_t s = 0; s < kOscillators * kSlots; ++s)
        age[s] = static_cast<uint8_t>(age[s] - (age[s] > 0 ? 1 : 0));
}

simd::Float4 WavetableCache::read(const float* const* tables, const EngineFrame& phase) const {
    using simd::Float4;
    // The position and its fraction in lanes, the six samples one by one.
    // Lane 3 reads zeros: its phase is a finite 0..1 like every lane's, so
    // its interpolation of zeros gives +0.
    const Float4 x = Float4::load(phase.lane) * Float4(static_cast<float>(kCycle));
    alignas(16) int32_t k[4];
    const Float4 f = x - simd::truncateLanes(x, k);
    const Float4 below =
        simd::setLanes<Float4>(tables[0][k[0]], tables[1][k[1]], tables[2][k[2]], 0.0f);
    const Float4 above =
        simd::setLanes<Float4>(tables[0][k[0] + 1], tables[1][k[1] + 1], tables[2][k[2] + 1], 0.0f);
    return below * (Float4(1.0f) - f) + above * f;
}

void WavetableCache::advance(EngineFrame& phase, simd::Float4 increment, simd::Float4 modulation,
                             EngineFrame& smoothedIncrement) const {
    using simd::Float4;
    const Float4 smoothed =
        Float4::load(incrementWeightOld.lane) * Float4::load(smoothedIncrement.lane) +
        Float4::load(incrementWeightNew.lane) * increment;
    smoothed.store(smoothedIncrement.lane);
    const Float4 moved = Float4::load(phase.lane) + (smoothed + modulation);
    // Wrap into 0..1 keeping the phase's full precision: wrapping through
    // phase + 16 would round every step to 2^-19 of a cycle, several
    // cents flat or sharp at low frequencies. Non-finite steps land on 0.
    wrapUnit(moved).store(phase.lane);
}

simd::Float4 WavetableCache::readCurrentLanes(const EngineFrame& phase) const {
    return read(currentTable, phase);
}

simd::Float4 WavetableCache::readFromAndAdvance(const float* const* tables, EngineFrame& phase,
                                                simd::Float4 increment, simd::Float4 modulation,
                                                EngineFrame& smoothedIncrement) const {
    const simd::Float4 value = read(tables, phase);
    advance(phase, increment, modulation, smoothedIncrement);
    return value;
}

simd::Float4 WavetableCache::readAndAdvanceLanes(EngineFrame& phase, simd::Float4 increment,
                                                 simd::Float4 modulation,
                                                 EngineFrame& smoothedIncrement) const {
    return readFromAndAdvance(currentTable, phase, increment, modulation, smoothedIncrement);
}

simd::Float4 WavetableCache::readPreviousAndAdvanceLanes(EngineFrame& phase, simd::Float4 increment,
                                                         simd::Float4 modulation,
                                                         EngineFrame& smoothedIncrement) const {
    return readFromAndAdvance(previousTable, phase, increment, modulation, smoothedIncrement);
}

namespace {

EngineFrame frameOf(simd::Float4 v) {
    EngineFrame frame;
    v.store(frame.lane);
    return frame;
}

} // namespace

EngineFrame WavetableCache::readCurrent(const EngineFrame& phase) const {
    return frameOf(readCurrentLanes(phase));
}

EngineFrame WavetableCache::readAndAdvance(EngineFrame& phase, const EngineFrame& increment,
                                           const EngineFrame& modulation,
                                           EngineFrame& smoothedIncrement) const {
    using simd::Float4;
    return frameOf(readAndAdvanceLanes(phase, Float4::load(increment.lane),
                                       Float4::load(modulation.lane), smoothedIncrement));
}

EngineFrame WavetableCache::readPreviousAndAdvance(EngineFrame& phase, const EngineFrame& increment,
                                                   const EngineFrame& modulation,
                                                   EngineFrame& smoothedIncrement) const {
    using simd::Float4;
    return frameOf(readPreviousAndAdvanceLanes(phase, Float4::load(increment.lane),
                                               Float4::load(modulation.lane), smoothedIncrement));
}
