// The plug-in's state as the host stores it with its project, and as the
// editor keeps it to undo a patch audition: 916 bytes, little-endian. A stored
// format: the offsets and sizes never change.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

constexpr int32_t kStateChunkNameSize = 96;
constexpr int32_t kStateChunkParameters = 76;
constexpr int32_t kLearnedCcCount = 128;

struct StateChunk {
    int32_t program;                         // the current program number, unchecked
    char programName[kStateChunkNameSize];   // zero-filled; 96 characters fill it unterminated
    float parameters[kStateChunkParameters]; // normalized values of parameters 0..75
    int32_t learnedCcs[kLearnedCcCount];     // parameter index per controller, or -1
};

static_assert(std::endian::native == std::endian::little, "the chunk is stored little-endian");
static_assert(offsetof(StateChunk, program) == 0);
static_assert(offsetof(StateChunk, programName) == 4);
static_assert(offsetof(StateChunk, parameters) == 100);
static_assert(offsetof(StateChunk, learnedCcs) == 404);
static_assert(sizeof(StateChunk) == 916);

constexpr int32_t kStateChunkSize = sizeof(StateChunk);

// The host's bytes need not be aligned: chunks travel by copy.
inline StateChunk readStateChunk(const void* bytes) {
    StateChunk chunk;
    std::memcpy(&chunk, bytes, sizeof chunk);
    return chunk;
}

inline void writeStateChunk(const StateChunk& chunk, void* bytes) {
    std::memcpy(bytes, &chunk, sizeof chunk);
}
