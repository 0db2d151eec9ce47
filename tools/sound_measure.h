// Figures of a rendered sound: level, brightness and envelope times. Used by
// the program survey and by the tests that keep every factory program audible.
#pragma once

#include <cstdint>
#include <vector>

struct LevelFigures {
    double peak = 0.0; // largest magnitude of either channel
    double rms = 0.0;  // over both channels and the whole take
    bool finite = true;
};

struct SoundFigures {
    double peak = 0.0;
    double rms = 0.0;      // while the key is held
    double loudness = 0.0; // RMS of the loudest 300 ms while held: how loud it sounds
    double centroid = 0.0; // Hz, of the mean magnitude spectrum while held
    double motion = 0.0;   // octaves: spread of the centroid from window to window while held
    double attack = 0.0;   // s from the key to 90 % of the loudest 10 ms window
    double decay = -1.0;   // s from there down to -20 dB while held; -1 if it stays above
    bool finite = true;
};

LevelFigures measureLevel(const std::vector<float>& left, const std::vector<float>& right);

// A note pressed at frame 0 and released at frame held.
SoundFigures measureNote(const std::vector<float>& left, const std::vector<float>& right,
                         int32_t rate, int32_t held);

double decibels(double level);
