// Writing a stereo WAV file, as 16-bit PCM or as 32-bit float.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class WavFormat { Pcm16, Float32 };

// The bytes of a whole file. 16-bit samples are clipped to -1..1 and rounded;
// left and right must have the same length.
std::vector<uint8_t> encodeWav(const std::vector<float>& left, const std::vector<float>& right,
                               int32_t sampleRate, WavFormat format);

bool writeWav(const std::string& path, const std::vector<float>& left,
              const std::vector<float>& right, int32_t sampleRate, WavFormat format);
