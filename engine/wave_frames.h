// The built-in table of 256 single-cycle waveforms that the oscillators play:
// one continuous sweep from a rounded triangle through ramps to a sawtooth
// (frames 0 to 86) and on through a widening pulse family (frames 87 to 255).
// Sample s of frame k is waveFrames[k][s], frame-major, 2 MiB in all. Every
// frame has zero mean and its fundamental in negative cosine phase (bin 1 of
// its DFT real and negative); levels are not normalised. The data is written
// at build time by tools/wave_frames.py (see tools/wave_frames.md).
#pragma once

#include <cstdint>

constexpr int32_t kWaveFrameCount = 256;
constexpr int32_t kWaveFrameLength = 2048;

extern const float waveFrames[kWaveFrameCount][kWaveFrameLength];
