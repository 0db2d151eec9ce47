// One output channel's filter chain: the cutoff as a note (key tracking,
// filter envelope, buses), smoothed and turned back into Hz, then the
// low-pass stage and, in "HP/LP", a high-pass stage tied to the cutoff. The
// settings of a sample are settled first, then the stages run on them.
#pragma once

#include "engine/bus_values.h"
#include "engine/filter_stage.h"
#include "params/parameter_block.h"

#include <cstdint>
#include <memory>

class FilterChain {
public:
    FilterChain();

    // Audio thread: one engine sample of channel (0 left, then 1 right) with
    // the filter envelope's value and the glide's note number.
    double process(double input, double envelope, int32_t channel, const ParameterBlock& p,
                   double glide, BusValues& buses);

    // Audio thread: one engine sample of both channels, output[0] left and
    // output[1] right, as process() on channel 0 and then channel 1 gives
    // them bit for bit; the two channels' stages run side by side.
    void processPair(double input, double envelope, const ParameterBlock& p, double glide,
                     BusValues& buses, double output[2]);

    // Every stage and value cache computes afresh at the next sample; the
    // signal state and the smoothers stay.
    void forgetCoefficients();

    // Audio thread: the smoothers and the stages restart where they hold a
    // value that is infinite or NaN.
    void clearIfNotFinite();

    // --- State, per output channel where it is an array ---
    std::unique_ptr<FilterStage> lowPass[2];
    std::unique_ptr<FilterStage> highPass[2];
    // Each role's two stages' interleaved histories, for processPair.
    FilterStage::PairHistory lowPassHistory;
    FilterStage::PairHistory highPassHistory;
    double cachedCutoffHz = 0.0;   // the cutoff knob's Hz for cachedCutoffNote
    double cachedCutoffNote = 0.0; // note number
    double cachedNote = 0.0;       // cutoffNoteSmoother for cachedNoteHz
    double cachedNoteHz = 0.0;
    double cachedSpacing = 0.0; // spacingSmoother for cachedSpacingFactor
    double cachedSpacingFactor = 1.0;
    double cachedHighPassSpacing = 0.0;   // spacingSmoother for cachedHighPassFactor
    double cachedHighPassFactor = 0.0625; // 2^(spacing - 4)
    double cutoffNoteSmoother = 60.0;     // steps on every call, so twice per sample
    double spacingSmoother = 0.0;         // octaves

private:
    // What the smoothers move toward in one sample, and what both channels'
    // stages share; the only part that asks the buses.
    struct Targets {
        double cutoffNote; // before the cutoff smoother
        double spacing;    // octaves, before the spacing smoother
        double resonance;  // 0..10
        bool highPassMode;
        int32_t lowPassPoles; // 1..4
        int32_t highPassPoles;
    };
    Targets targets(double envelope, const ParameterBlock& p, double glide, BusValues& buses);
    // What one channel's stages run with: steps both smoothers once.
    struct Settings {
        double lowPassHz;
        double highPassHz;
    };
    Settings settle(const Targets& t, int32_t channel, const ParameterBlock& p);
};
