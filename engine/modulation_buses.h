// The two modulation buses, "MW" (depth on the mod wheel) and "On" (always
// active): source x shaping x amount, evaluated once per engine sample at the
// first request and held for the rest of it.
#pragma once

#include "engine/note_node.h"
#include "params/parameter_block.h"

#include <cstdint>

// What the buses read from the rest of the voice. Asking an oscillator or the
// noise has effects (the oscillator renders, the generator steps), so the
// buses ask only for what their routing uses.
class BusSources {
public:
    virtual double lfoTriangle() = 0;
    virtual double lfoSquare() = 0;
    virtual double lfoSampleHold() = 0;
    virtual double lfoSampleHoldSmoothed() = 0;
    virtual double oscillator(int32_t index) = 0; // 0..2 for oscillators 1..3
    virtual double filterEnvelope() = 0;
    virtual double volumeEnvelope() = 0;
    virtual const NoteNode& soundingNote() = 0;
    // Steps the shared generator and answers its bipolar value.
    virtual double nextNoise() = 0;

protected:
    ~BusSources() = default;
};

class ModulationBuses {
public:
    // Audio thread, at the start of every engine sample: forgets both values.
    void newSample() { mwReady = onReady = false; }
    // Audio thread: the bus's value in the current sample.
    double mw(const ParameterBlock& p, BusSources& sources);
    double on(const ParameterBlock& p, BusSources& sources);
    // Holds a value for the rest of the current sample.
    void holdMw(double value) {
        mwReady = true;
        mwValue = value;
    }
    void holdOn(double value) {
        onReady = true;
        onValue = value;
    }
    // Whether the current sample's value is taken (asked for or held).
    bool mwTaken() const { return mwReady; }
    bool onTaken() const { return onReady; }

    // Each bus's smoother of PGM source "Noise".
    double mwNoise() const { return mwNoiseSmoother; }
    double onNoise() const { return onNoiseSmoother; }

private:
    bool mwReady = false;
    double mwValue = 0.0;
    double mwNoiseSmoother = 0.0;
    bool onReady = false;
    double onValue = 0.0;
    double onNoiseSmoother = 0.0;
};
