// Band-limited copies of the oscillators' single-cycle waveforms. A cycle
// played at an arbitrary pitch would alias, so each oscillator plays a copy
// that keeps only the harmonics below the Nyquist frequency of its pitch. A
// copy costs a forward and an inverse 2048-point real FFT, so each oscillator
// keeps up to 1024 finished copies, found again nearest-first by their key and
// rebuilt into a free slot only on a miss. The slot tables take 25 MB of
// address space per cache, but a table's pages become resident only when it is
// first built: the pool is never written before that.
#pragma once

#include "engine/display_block.h"
#include "engine/engine_frame.h"
#include "engine/simd.h"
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

// What a slot's table was built from; unset until first built, so that an
// unbuilt slot matches no key. Kept apart from the tables so that the search
// walks 20 bytes a slot instead of a table's 8 KB.
struct WavetableKey {
    int32_t harmonics = -1;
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

    static constexpr int32_t kTableLength = kCycle + 1; // sample 2048 repeats sample 0
    static constexpr int32_t kUsedAge = 2;              // a slot's age when used

    using Table = std::array<float, kTableLength>;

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

    // The table of an oscillator's slot; meaningful once keys says it is built.
    float* table(int32_t oscillator, int32_t slot) const {
        return tablePool.get() + (static_cast<size_t>(oscillator) * kSlots + slot) * kTableLength;
    }

    // Audio thread: the table readers, lane i for oscillator i, lane 3 reads 0.
    // The advancing readers read at the phase before the advance, then smooth
    // the increment (0.8 old + 0.2 new) and move and wrap the phase.
    EngineFrame readCurrent(const EngineFrame& phase) const;
    EngineFrame readAndAdvance(EngineFrame& phase, const EngineFrame& increment,
                               const EngineFrame& modulation, EngineFrame& smoothedIncrement) const;
    EngineFrame readPreviousAndAdvance(EngineFrame& phase, const EngineFrame& increment,
                                       const EngineFrame& modulation,
                                       EngineFrame& smoothedIncrement) const;
    // The same readers as the bank calls them every (sub-)sample: the
    // increment, the modulation and the value in vector registers.
    simd::Float4 readCurrentLanes(const EngineFrame& phase) const;
    simd::Float4 readAndAdvanceLanes(EngineFrame& phase, simd::Float4 increment,
                                     simd::Float4 modulation, EngineFrame& smoothedIncrement) const;
    simd::Float4 readPreviousAndAdvanceLanes(EngineFrame& phase, simd::Float4 increment,
                                             simd::Float4 modulation,
                                             EngineFrame& smoothedIncrement) const;

    kiss_fftr_cfg forwardFft = nullptr;
    kiss_fftr_cfg inverseFft = nullptr;
    const float* currentTable[kOscillators];  // set by the oscillator bank
    const float* previousTable[kOscillators]; // the table it crossfades from
    std::unique_ptr<Table[]> scratchTable;    // [oscillator]
    // Every slot's table, oscillator-major, allocated up front and never
    // written before its first build (no zero fill), so the audio thread
    // allocates nothing and only first touches a page when it builds a table.
    std::unique_ptr<float[]> tablePool;
    WavetableKey keys[kOscillators][kSlots];
    // Ages in one compact array: the ageing walks 3 KB rather than 3,072
    // fields scattered through the tables. 2 when used, 0 when free.
    uint8_t ages[kOscillators][kSlots] = {};
    std::unique_ptr<std::array<float, kCycle>[]> workCycle; // [oscillator]
    std::unique_ptr<std::array<kiss_fft_cpx, kBins>[]> workSpectrum;
    // The band-limited spectrum of the table being built: the inverse
    // transform's input, read by nothing else, so one serves every slot.
    std::array<kiss_fft_cpx, kBins> bandSpectrum{};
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
    simd::Float4 read(const float* const* tables, const EngineFrame& phase) const;
    void advance(EngineFrame& phase, simd::Float4 increment, simd::Float4 modulation,
                 EngineFrame& smoothedIncrement) const;
    // read() from tables, then advance().
    simd::Float4 readFromAndAdvance(const float* const* tables, EngineFrame& phase,
                                    simd::Float4 increment, simd::Float4 modulation,
                                    EngineFrame& smoothedIncrement) const;
};
