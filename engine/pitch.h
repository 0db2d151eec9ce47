// The pitch step: glide, stretch tuning, octaves, fine tune, bend, the
// oscillator 2 and 3 offsets, bus pitch modulation and drift, ending in the
// three oscillator frequencies.
#pragma once

#include "engine/bus_values.h"
#include "engine/drift_walk.h"
#include "params/parameter_block.h"

#include <cstdint>
#include <limits>

struct OscillatorFrequencies {
    double hz[3];
};

class Pitch {
public:
    Pitch();

    // Audio thread: one engine sample towards note (the sounding key).
    OscillatorFrequencies process(const ParameterBlock& p, int32_t note, BusValues& buses);

    // Continues outgoing's glide and its slow drift walkers' positions.
    void takeVoiceFrom(const Pitch& outgoing);
    // The glide, the bus smoothers and the drift walkers start afresh where
    // they are infinite or NaN.
    void clearIfNotFinite();

    double glide() const { return glidePitch; } // note number
    // The glide stands at note, as in a voice that has arrived there.
    void setGlide(double note) { glidePitch = note; }
    // The bus pitch smoothers, in bus units (36 semitones each).
    double mwSmoother() const { return mwPitchSmoother; }
    double onSmoother() const { return onPitchSmoother; }
    // Each oscillator's drift walkers.
    const DriftWalk& fastWalk(int32_t oscillator) const { return fastDrift[oscillator]; }
    const SmoothDriftWalk& slowWalk(int32_t oscillator) const { return slowDrift[oscillator]; }

private:
    // One exponential, recomputed only when its inputs differ from the last
    // call's (compared exactly, so the answer is the one computed afresh).
    struct CachedFrequency {
        double pitch = std::numeric_limits<double>::quiet_NaN(); // note number; matches none
        uint32_t a4Bits = 0; // the tuning's float bits, so that -0 and +0 differ
        double hz = 0.0;
        double of(double notePitch, float a4Hz);
    };
    struct CachedGlideLimit {
        float rate = -1.0f; // the scaled glide rate; below any it takes
        double limit = 0.0; // semitones per sample
        double of(float glideRate);
    };

    double glidePitch = 60.0;  // note number
    int32_t driftSetting = -1; // the Drift setting driftAmount is for; below any
    double driftAmount = 0.0;  // semitones per slow drift step
    DriftWalk fastDrift[3];
    SmoothDriftWalk slowDrift[3];
    double mwPitchSmoother = 0.0;
    double onPitchSmoother = 0.0;
    CachedFrequency frequency[3];
    CachedGlideLimit glideLimit;
};
