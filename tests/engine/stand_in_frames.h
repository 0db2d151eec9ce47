// A small, fully known source table for the cache and bank tests, laid out as
// the real one (256 frames of 2048 samples, frame-major): frame 0 a pure
// fundamental in negative cosine phase, frames 1 to 254 naive pulses with a
// DC offset and harmonics up to the Nyquist bin, frame 255 silent.
#pragma once

#include <cmath>
#include <vector>

inline std::vector<float> makeStandInFrames() {
    constexpr int kCycle = 2048;
    constexpr double kPi = 3.14159265358979323846;
    std::vector<float> frames(256 * kCycle, 0.0f);
    for (int s = 0; s < kCycle; ++s)
        frames[s] = float(-0.25 * std::cos(2.0 * kPi * s / kCycle));
    for (int k = 1; k < 255; ++k)
        for (int s = 0; s < kCycle; ++s)
            frames[k * kCycle + s] = s < k * 8 ? 0.3f : 0.0f;
    return frames;
}
