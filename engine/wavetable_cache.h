// Band-limited copies of the oscillators' single-cycle waveforms. A cycle
// played at an arbitrary pitch would alias, so each oscillator plays a copy
// that keeps only the harmonics below the Nyquist frequency of its pitch. A
// copy costs a forward and an inverse 2048-point real FFT, so each oscillator
// keeps up to 1024 finished copies, found again nearest-first by their key and
// rebuilt into a free slot only on a miss. About 50 MB per cache.
#pragma once

#include "engine/display_block.h"
#include "engine/engine_frame.h"
#include "params/parameter_block.h"

#include <kiss_fftr.h>

#include <array>
#include <cstdint>
#include <memory>

enum class WaveShape : int32_t {
    None = 0,     // the frame as it is
    SyncRead = 1, // the frame read as a hard-synced slave would play it, see shapeSyncRead
};

// Reads the 2048-sample cycle repeatedly at x x 8 source samples per output
// sample, wrapping, with linear interpolation: what a slave oscillator of
// relative frequency x x 8 plays during one cycle of its master. The result
// replaces the cycle.
void shapeSyncRead(float* cycle, float x);

struct WavetableSlot {
    std::array<float, 2049> table{};           // one cycle; sample 2048 repeats sample 0
    std::array<kiss_fft_cpx, 1025> spectrum{}; // what the table was made from
    int32_t age = 0;                           // 2 when used, lowered by the ageing
    int32_t harmonics = -1;                    // the key; unset until first built
    int32_t frame = -1;
    WaveShape shape = static_cast<WaveShape>(-1);
    int32_t shapeAmount = -1;
    bool built = false;
};

struct WavetableCache {
    static constexpr int32_t kOscillators = 3;
    static constexpr int32_t kSlots = 1024;
    static constexpr int32_t kCycle = 2048;
    static constexpr int32_t kBins = kCycle / 2 + 1;
    static constexpr int32_t kFrames = 256; // frames of the source table
    static constexpr int32_t kMaxHarmonics = 1023;

    using Table = std::array<float, kCycle + 1>;

    // Neither argument is read; source cycles come from waveFrames.
    WavetableCache(ParameterBlock* params, DisplayBlock* display);
    ~WavetableCache();
    WavetableCache(const WavetableCache&) = delete;
    WavetableCache& operator=(const WavetableCache&) = delete;

    // Key derivation from a phase increment per (oversampled) sample and a
    // wave value 0..1: the nearest of the 256 frames, and the number of
    // harmonics below half the rate (0 above half the rate, at most 1023).
    static int32_t frameFor(float wave);
    static int32_t harmonicsFor(float increment);

    // Audio thread: the band-limited table for the key, from the oscillator's
    // slots or built into one. rebuilt tells which; after a rebuild
    // scratchTable holds a copy of the table the previous call returned.
    const float* acquire(int32_t oscillator, int32_t harmonics, int32_t frame, WaveShape shape,
                         int32_t shapeAmount, bool& rebuilt);

    // Audio thread: every slot age above 0 drops by 1.
    void ageSlots();

    // Audio thread: the table readers, lane i for oscillator i, lane 3 reads 0.
    // The advancing readers read at the phase before the advance, then smooth
    // the increment (0.8 old + 0.2 new) and move and wrap the phase.
    EngineFrame readCurrent(const EngineFrame& phase) const;
    EngineFrame readAndAdvance(EngineFrame& phase, const EngineFrame& increment,
                               const EngineFrame& modulation, EngineFrame& smoothedIncrement) const;
    EngineFrame readPreviousAndAdvance(EngineFrame& phase, const EngineFrame& increment,
                                       const EngineFrame& modulation,
                                       EngineFrame& smoothedIncrement) const;

    kiss_fftr_cfg forwardFft = nullptr;
    kiss_fftr_cfg inverseFft = nullptr;
    const float* currentTable[kOscillators];  // set by the oscillator bank
    const float* previousTable[kOscillators]; // the table it crossfades from
    std::unique_ptr<Table[]> scratchTable;    // [oscillator]
    std::unique_ptr<WavetableSlot[]> slots[kOscillators];
    std::unique_ptr<std::array<float, kCycle>[]> workCycle; // [oscillator]
    std::unique_ptr<std::array<kiss_fft_cpx, kBins>[]> workSpectrum;
    int32_t workFrame[kOscillators] = {-1, -1, -1};
    WaveShape workShape[kOscillators] = {WaveShape::None, WaveShape::None, WaveShape::None};
    int32_t workShapeAmount[kOscillators] = {-1, -1, -1};
    bool workValid[kOscillators] = {false, false, false};
    int32_t replaceCursor[kOscillators] = {0, 0, 0};
    int32_t lastHit[kOscillators] = {0, 0, 0};
    EngineFrame incrementWeightNew{{0.2f, 0.2f, 0.2f, 0.2f}};
    EngineFrame incrementWeightOld{{0.8f, 0.8f, 0.8f, 0.8f}};
    // Where each oscillator's source cycles come from: 256 frames of 2048
    // samples, frame-major; waveFrames unless a test gives another table.
    const float* source[kOscillators];

private:
    EngineFrame read(const float* const* tables, const EngineFrame& phase) const;
    void advance(EngineFrame& phase, const EngineFrame& increment, const EngineFrame& modulation,
                 EngineFrame& smoothedIncrement) const;
};
