// Small random walks that drift the oscillators' pitch. (Placeholder until the
// pitch step lands: no drift.)
#pragma once

#include <cstdint>

// A fast random walk, -3 to +3 steps.
struct DriftWalk {
    DriftWalk(double value, int32_t seed) : value(value), seed(seed) {}

    // Rate in Hz; returns the walk's contribution in steps.
    double step(double rateHz) {
        (void)rateHz;
        return 0.0;
    }

    double counter = 0.0;
    double value;
    int32_t seed;
};

// A slow random walk, -10 to +10 steps, with a smoothed output.
struct SmoothDriftWalk {
    SmoothDriftWalk(double value, int32_t seed) : value(value), seed(seed) {}

    // Rate in Hz; returns the smoothed position in steps.
    double step(double rateHz) {
        (void)rateHz;
        return 0.0;
    }

    double counter = 0.0;
    double value;
    double smoothed = 0.0;
    int32_t seed;
};
