/*
 * Pins the byte layout of the stored controller table, four bytes per controller with the lowest
 * first, then decodes it back to the same table and has a buffer one byte short refused.
 */
#include "plugin/learned_controllers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

TEST(LearnedCcFormat, LittleEndianInt32PerController) {
    int32_t table[kLearnedCcCount];
    std::fill(std::begin(table), std::end(table), -1);
    table[0] = 40;
    table[127] = 75;
    // Four different bytes, so a wrong byte order shows.
    table[64] = 0x01020304;
    uint8_t data[kLearnedCcBytes];
    encodeLearnedCcs(table, data);
    const uint8_t first[] = {40, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(std::memcmp(data, first, sizeof first), 0);
    const uint8_t middle[] = {4, 3, 2, 1};
    // Controller 64 starts at byte 4 * 64 = 256.
    EXPECT_EQ(std::memcmp(data + 256, middle, 4), 0);
    const uint8_t last[] = {75, 0, 0, 0};
    EXPECT_EQ(std::memcmp(data + 508, last, 4), 0);

    int32_t decoded[kLearnedCcCount] = {};
    ASSERT_TRUE(decodeLearnedCcs(data, sizeof data, decoded));
    EXPECT_EQ(std::memcmp(decoded, table, sizeof table), 0);
    EXPECT_FALSE(decodeLearnedCcs(data, sizeof data - 1, decoded));
}

} // namespace
