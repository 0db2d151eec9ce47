// A three-segment envelope (attack, decay, release) with a sustain point at the
// end of the decay, stepped at half the engine rate. Kind 0 is the filter
// envelope, kind 1 the volume envelope. All arithmetic is single precision.
#pragma once

#include "params/parameter_block.h"

#include <cstdint>

struct Envelope {
    Envelope(int32_t kind, ParameterBlock* params);

    // Re-derives level, segmentLength and curve from the parameter block.
    void updateRates();
    // The value at elapsedTime; a negative releaseFrom and an attackFrom of -1
    // mean "not given" (the breakpoint level is used instead). In percent in,
    // 0..1 out.
    float segmentValue(float releaseFrom, float attackFrom);
    // Restarts at the attack from the current level, unless a key was already
    // held and the gate source is not "Retrigger".
    void trigger(bool keyWasHeld);
    // One step of 1/22050 s; returns the new value.
    float tick(bool gate);
    // Continues where other is (stage, value, position and levels); the rates
    // are re-read from this envelope's parameter block at the next tick.
    void takeStateFrom(const Envelope& other);

    int32_t stage = 0; // 0 attack/decay, 1 sustain, 2 release, 3 release just ended, 4 finished
    int32_t kind = 0;
    int32_t rateCountdown = 0; // ticks left until the next rate update
    float value = 0.0f;
    float segmentLength[3] = {0.0f, 0.0f, 0.0f}; // seconds: attack, decay, release
    float elapsedTime =
        0.0f; // seconds since the (re)trigger; held at the sustain point while sustaining
    int32_t segmentIndex = 1;     // 1 attack, 2 decay, 3 release
    float segmentPosition = 0.0f; // 0..1 inside segmentIndex
    float cachedCurve = -1.0f;
    float cachedCurveExp = -1.0f;              // e^(-0.2 cachedCurve)
    float startLevel = 0.0f;                   // percent: 100 x value at the trigger
    float releaseStartLevel = 0.0f;            // percent: 100 x value after every held tick
    float level[4] = {0.0f, 0.0f, 0.0f, 0.0f}; // breakpoints 0, 1, sustain, 0
    float curve[3] = {0.0f, 0.0f, 0.0f};
    ParameterBlock* params = nullptr;
};
