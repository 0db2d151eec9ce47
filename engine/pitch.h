// The pitch step: glide, stretch tuning, octaves, fine tune, bend, the
// oscillator 2 and 3 offsets, bus pitch modulation and drift, ending in the
// three oscillator frequencies.
#pragma once

#include "engine/bus_values.h"
#include "engine/drift_walk.h"
#include "params/parameter_block.h"

#include <cstdint>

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
    double glidePitch = 60.0; // note number
    DriftWalk fastDrift[3];
    SmoothDriftWalk slowDrift[3];
    double mwPitchSmoother = 0.0;
    double onPitchSmoother = 0.0;
};
