#include "plugin/state_chunk.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {

template <typename T> void putAt(std::array<unsigned char, 917>& bytes, size_t offset, T value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

} // namespace

// A chunk written by another build must read back field by field: the fields sit
// at their fixed offsets, and the bytes need not be aligned.
TEST(StateChunk, ReadsFieldsAtTheirStoredOffsetsFromUnalignedBytes) {
    std::array<unsigned char, 917> buffer{};
    const size_t base = 1;                                          // deliberately misaligned
    const unsigned char programBytes[4] = {0x74, 0x00, 0x00, 0x00}; // 116, little-endian
    std::memcpy(buffer.data() + base, programBytes, 4);
    std::memcpy(buffer.data() + base + 4, "Electro Bass - Yet Another House LR", 35);
    putAt(buffer, base + 100, 0.25f);                   // parameter 0
    putAt(buffer, base + 100 + 75 * 4, 64.0f / 127.0f); // parameter 75
    putAt(buffer, base + 404, int32_t{-1});             // controller 0
    putAt(buffer, base + 404 + 7 * 4, int32_t{40});     // controller 7 learned to Cutoff
    putAt(buffer, base + 404 + 127 * 4, int32_t{-1});   // controller 127

    const StateChunk chunk = readStateChunk(buffer.data() + base);
    EXPECT_EQ(chunk.program, 116);
    EXPECT_EQ(std::string(chunk.programName), "Electro Bass - Yet Another House LR");
    EXPECT_EQ(chunk.programName[35], '\0');
    EXPECT_EQ(chunk.parameters[0], 0.25f);
    EXPECT_EQ(chunk.parameters[75], 64.0f / 127.0f);
    EXPECT_EQ(chunk.learnedCcs[0], -1);
    EXPECT_EQ(chunk.learnedCcs[7], 40);
    EXPECT_EQ(chunk.learnedCcs[127], -1);

    std::array<unsigned char, 917> written{};
    writeStateChunk(chunk, written.data() + base);
    EXPECT_EQ(std::memcmp(written.data() + base, buffer.data() + base, kStateChunkSize), 0);
    EXPECT_EQ(written[0], 0); // nothing before the chunk
}
