// The voice's three wavetable oscillators, run together as one four-lane
// vector per engine sample (lanes 0..2 are oscillators 1..3, lane 3 stays 0).
// Every 64 frames the band-limited tables are refreshed from the cache and
// the bank crossfades to them over the next 64, so pitch and wave moves never
// switch tables abruptly. Oscillator 2 hard-syncs to oscillator 1 through a
// precomputed synced table; oscillator 3 frequency-modulates oscillator 1 at
// 4x oversampling with a decimating filter.
#pragma once

#include "engine/display_block.h"
#include "engine/engine_frame.h"
#include "engine/ring_buffer.h"
#include "engine/simd.h"
#include "engine/wavetable_cache.h"
#include "engine/windowed_sinc.h"
#include "params/parameter_block.h"

#include <cstdint>

struct OscillatorBank {
    static constexpr int32_t kRefreshInterval = 64; // frames between table refreshes
    static constexpr int32_t kCrossfadeLength = 64; // frames of a crossfade
    static constexpr int32_t kOversampling = 4;     // sub-samples per frame under FM

    // The display block is not used.
    OscillatorBank(WavetableCache* cache, ParameterBlock* params, DisplayBlock* display);

    // Audio thread, from the oscillator accessors at most once per engine
    // sample: the next frame, played with the frequencies and wave values
    // handed over during the previous engine sample.
    EngineFrame renderFrame();

    // The decimated frame at oversampledRing's read index: the FIR over the
    // first unread sub-sample and the 63 before it, newest first.
    simd::Float4 decimatedFrame() const;

    int32_t seed = 0;           // draws the initial phases only
    EngineFrame output;         // the frame being produced; then the last one returned
    EngineFrame previousOutput; // the read from the previous tables during a crossfade
    const Decimate4Kernel* fir = &sharedOversamplingFir();
    // The decimator looks 63 consumed sub-samples back behind the 4 unread
    // ones, so 68 is the least that serves.
    RingBuffer<EngineFrame, 128> oversampledRing;
    int32_t crossfade = 0; // frames since the last table change; 64 = none running
    WavetableCache* cache;
    EngineFrame phase; // cycles, 0..1
    EngineFrame increment{{1.0f, 1.0f, 1.0f, 1.0f}};
    EngineFrame readIncrement{{1.0f, 1.0f, 1.0f, 1.0f}};
    EngineFrame smoothedIncrement{{1.0f, 1.0f, 1.0f, 1.0f}};
    int32_t refreshCounter = 0;
    ParameterBlock* params;
    float oscFrequency[3] = {440.0f, 440.0f, 440.0f}; // Hz, handed over by the accessors
    float oscWave[3] = {0.0f, 0.0f, 0.0f};            // 0..1, handed over by the accessors
    bool firstFrame = true;

private:
    void refreshTables();
    // One read and advance at the given increments and phase modulation
    // (only lane 0 moves, under FM); answers the (crossfaded) read.
    simd::Float4 subStep(simd::Float4 step, simd::Float4 phaseModulation);
};
