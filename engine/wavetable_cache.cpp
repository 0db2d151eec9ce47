#include "engine/wavetable_cache.h"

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
    workCycle.reset(new std::array<float, kCycle>[kOscillators]());
    workSpectrum.reset(new std::array<kiss_fft_cpx, kBins>[kOscillators]());
    for (int32_t o = 0; o < kOscillators; ++o) {
        slots[o].reset(new WavetableSlot[kSlots]());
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
    WavetableSlot* own = slots[o].get();
    auto matches = [&](const WavetableSlot& slot) {
        return slot.built && slot.harmonics == harmonics && slot.frame == frame &&
               slot.shape == shape && slot.shapeAmount == shapeAmount;
    };

    // Nearest to the last hit first, alternating downwards and upwards.
    const int32_t h = lastHit[o];
    for (int32_t r = 0; r < kSlots / 2; ++r) {
        for (const int32_t index : {(h - r + kSlots) % kSlots, (h + 1 + r) % kSlots}) {
            if (matches(own[index])) {
                own[index].age = 2;
                lastHit[o] = index;
                rebuilt = false;
                return own[index].table.data();
            }
        }
    }

    // Miss. Keep the playing table before the scan may choose its very slot.
    rebuilt = true;
    scratchTable[o] = own[lastHit[o]].table;

    // The first slot at age 0 from the cursor on; slot 0 when the scan wraps.
    int32_t t = replaceCursor[o];
    while (own[t].age > 0) {
        t = (t + 1) % kSlots;
        if (t == 0) break;
    }
    replaceCursor[o] = (t + 1) % kSlots;
    WavetableSlot& slot = own[t];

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
    std::copy(workSpectrum[o].begin(), workSpectrum[o].begin() + kept, slot.spectrum.begin());
    std::fill(slot.spectrum.begin() + kept, slot.spectrum.end(), kiss_fft_cpx{0.0f, 0.0f});

    // The inverse transform is unnormalised.
    kiss_fftri(inverseFft, slot.spectrum.data(), slot.table.data());
    constexpr float kScale = 1.0f / kCycle;
    for (int32_t s = 0; s < kCycle; ++s)
        slot.table[s] *= kScale;
    slot.table[kCycle] = slot.table[0];

    slot.harmonics = harmonics;
    slot.frame = frame;
    slot.shape = shape;
    slot.shapeAmount = shapeAmount;
    slot.built = true;
    slot.age = 2;
    lastHit[o] = t;
    return slot.table.data();
}

void WavetableCache::ageSlots() {
    for (int32_t o = 0; o < kOscillators; ++o)
        for (int32_t s = 0; s < kSlots; ++s)
            if (slots[o][s].age > 0) --slots[o][s].age;
}

EngineFrame WavetableCache::read(const float* const* tables, const EngineFrame& phase) const {
    EngineFrame value;
    for (int32_t i = 0; i < kOscillators; ++i) {
        const float x = phase.lane[i] * static_cast<float>(kCycle);
        const int32_t k = static_cast<int32_t>(x);
        const float f = x - static_cast<float>(k);
        value.lane[i] = tables[i][k] * (1.0f - f) + tables[i][k + 1] * f;
    }
    return value;
}

void WavetableCache::advance(EngineFrame& phase, const EngineFrame& increment,
                             const EngineFrame& modulation, EngineFrame& smoothedIncrement) const {
    for (int32_t lane = 0; lane < 4; ++lane) {
        float& smoothed = smoothedIncrement.lane[lane];
        smoothed = incrementWeightOld.lane[lane] * smoothed +
                   incrementWeightNew.lane[lane] * increment.lane[lane];
        const float moved = phase.lane[lane] + (smoothed + modulation.lane[lane]);
        // Wrap into 0..1 keeping the phase's full precision: wrapping through
        // phase + 16 would round every step to 2^-19 of a cycle, several
        // cents flat or sharp at low frequencies. Non-finite steps land on 0.
        float wrapped = moved - std::floor(moved);
        if (!(wrapped < 1.0f)) wrapped = 0.0f;
        phase.lane[lane] = wrapped;
    }
}

EngineFrame WavetableCache::readCurrent(const EngineFrame& phase) const {
    return read(currentTable, phase);
}

EngineFrame WavetableCache::readAndAdvance(EngineFrame& phase, const EngineFrame& increment,
                                           const EngineFrame& modulation,
                                           EngineFrame& smoothedIncrement) const {
    const EngineFrame value = read(currentTable, phase);
    advance(phase, increment, modulation, smoothedIncrement);
    return value;
}

EngineFrame WavetableCache::readPreviousAndAdvance(EngineFrame& phase, const EngineFrame& increment,
                                                   const EngineFrame& modulation,
                                                   EngineFrame& smoothedIncrement) const {
    const EngineFrame value = read(previousTable, phase);
    advance(phase, increment, modulation, smoothedIncrement);
    return value;
}
