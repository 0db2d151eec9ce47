/*
 * Builds a complete stereo WAV file in memory and writes it to disk in one go. encodeWav works out
 * all chunk sizes first, because they stand in front of the samples, then appends header and
 * interleaved samples through the small put helpers. writeWav adds only the file handling.
 */
#include "tools/render/wav_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatIeeeFloat = 3;
constexpr uint16_t kChannels = 2;

// Low byte first, as WAV requires, whatever the byte order of the machine. Bits above the
// sixteenth are dropped: 0x1234 becomes 34 12.
void put16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

void putTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(tag[i]));
}

} // namespace

std::vector<uint8_t> encodeWav(const std::vector<float>& left, const std::vector<float>& right,
                               int32_t sampleRate, WavFormat format) {
    const bool isFloat = format == WavFormat::Float32;
    // The shorter channel sets the count, so neither index below can run past its vector.
    const uint32_t frames = static_cast<uint32_t>(std::min(left.size(), right.size()));
    const uint16_t bytesPerSample = isFloat ? 4 : 2;
    const uint32_t dataBytes = frames * kChannels * bytesPerSample;
    // Float files carry a fact chunk (the frame count), as the format asks.
    const uint32_t factBytes = isFloat ? 12 : 0;
    const uint32_t formatBytes = isFloat ? 18 : 16; // float: with an empty extension size

    std::vector<uint8_t> out;
    out.reserve(44 + factBytes + dataBytes + 2);
    putTag(out, "RIFF");
    // Counts all that follows this field. For 100 frames of 16-bit PCM that is 4 + 24 + 0 + 408 =
    // 436, in a file of 444 bytes.
    put32(out, 4 + (8 + formatBytes) + factBytes + (8 + dataBytes));
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, formatBytes);
    put16(out, isFloat ? kFormatIeeeFloat : kFormatPcm);
    put16(out, kChannels);
    put32(out, static_cast<uint32_t>(sampleRate));
    put32(out, static_cast<uint32_t>(sampleRate) * kChannels * bytesPerSample);
    // Bytes per frame, both channels together: 4 for PCM, 8 for float.
    put16(out, kChannels * bytesPerSample);
    put16(out, bytesPerSample * 8u);
    if (isFloat) {
        put16(out, 0);
        putTag(out, "fact");
        put32(out, 4);
        put32(out, frames);
    }
    putTag(out, "data");
    put32(out, dataBytes);
    for (uint32_t i = 0; i < frames; ++i) {
        for (float sample : {left[i], right[i]}) {
            if (isFloat) {
                uint32_t bits;
                // Copies the bit pattern unchanged, so float files keep values beyond full scale.
                std::memcpy(&bits, &sample, sizeof bits);
                put32(out, bits);
            } else {
                // NaN becomes silence; everything else is clipped to full scale.
                const float clipped = std::isnan(sample) ? 0.0f : std::clamp(sample, -1.0f, 1.0f);
                // Scaling by 32767 keeps both signs symmetrical: -1 gives -32767, and 0.5 gives
                // 16383.5, rounded away from zero to 16384.
                const auto value = static_cast<int16_t>(std::lround(clipped * 32767.0f));
                put16(out, static_cast<uint16_t>(value));
            }
        }
    }
    return out;
}

bool writeWav(const std::string& path, const std::vector<float>& left,
              const std::vector<float>& right, int32_t sampleRate, WavFormat format) {
    const std::vector<uint8_t> bytes = encodeWav(left, right, sampleRate, format);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // False when the stream reported an error while writing.
    return static_cast<bool>(file);
}
