// The plug-in's state chunk as a host holds it: 916 little-endian bytes, read
// and written here at their offsets without the plug-in's own declarations.
#pragma once

#include "host/plugin_host.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace host_chunk {

constexpr int32_t kNameSize = 96;
constexpr int32_t kParameterCount = 76;
constexpr int32_t kControllerCount = 128;
// program, name, the parameter values, the learned controller table
constexpr int32_t kNameOffset = 4;
constexpr int32_t kParametersOffset = kNameOffset + kNameSize;              // 100
constexpr int32_t kLearnedOffset = kParametersOffset + 4 * kParameterCount; // 404
constexpr int32_t kSize = kLearnedOffset + 4 * kControllerCount;            // 916

// A copy of the chunk's bytes with named access to its fields.
struct Chunk {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(kSize, 0);

    int32_t program() const { return read<int32_t>(0); }
    void setProgram(int32_t n) { write(0, n); }
    const char* name() const { return reinterpret_cast<const char*>(bytes.data() + kNameOffset); }
    char* name() { return reinterpret_cast<char*>(bytes.data() + kNameOffset); }
    float parameter(int32_t index) const { return read<float>(kParametersOffset + 4 * index); }
    void setParameter(int32_t index, float v) { write(kParametersOffset + 4 * index, v); }
    // The parameter a controller is bound to, -1 when none.
    int32_t learned(int32_t cc) const { return read<int32_t>(kLearnedOffset + 4 * cc); }
    void setLearned(int32_t cc, int32_t parameter) { write(kLearnedOffset + 4 * cc, parameter); }
    std::vector<int32_t> learnedTable() const {
        std::vector<int32_t> table(kControllerCount);
        for (int32_t cc = 0; cc < kControllerCount; ++cc)
            table[cc] = learned(cc);
        return table;
    }

private:
    template <class T> T read(int32_t offset) const {
        T value;
        std::memcpy(&value, bytes.data() + offset, sizeof value);
        return value;
    }
    template <class T> void write(int32_t offset, T value) {
        std::memcpy(bytes.data() + offset, &value, sizeof value);
    }
};

// The chunk the plug-in answers effGetChunk with; its size is returned too,
// so that a test can check it (0 and no bytes when there is none).
inline Chunk chunkOf(PluginHost& host, intptr_t* size = nullptr) {
    void* data = nullptr;
    const intptr_t given = host.dispatch(effGetChunk, 0, 0, &data);
    if (size) *size = given;
    Chunk chunk;
    if (data && given > 0)
        std::memcpy(chunk.bytes.data(), data, static_cast<size_t>(given < kSize ? given : kSize));
    return chunk;
}

// effSetChunk with the chunk's bytes; the plug-in's answer.
inline intptr_t restore(PluginHost& host, Chunk chunk) {
    return host.dispatch(effSetChunk, 0, kSize, chunk.bytes.data());
}

} // namespace host_chunk
