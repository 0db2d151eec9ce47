#include "engine/engine_frame.h"
#include "engine/ring_buffer.h"

#include <gtest/gtest.h>

TEST(RingBuffer, WrapsAndKeepsConsumedElementsReadable) {
    RingBuffer<double> ring;
    EXPECT_EQ(ring.available(), 0);
    EXPECT_EQ(ring.readAt(-1), 0.0); // zero-filled at construction
    for (int i = 0; i < RingBuffer<double>::kCapacity + 10; ++i) {
        ring.push(i);
        EXPECT_EQ(ring.pop(), i);
    }
    EXPECT_EQ(ring.writeIndex, 10);
    EXPECT_EQ(ring.available(), 0);
    // Past elements behind the read index, across the wrap.
    EXPECT_EQ(ring.readAt(-1), RingBuffer<double>::kCapacity + 9);
    EXPECT_EQ(ring.readAt(-11), RingBuffer<double>::kCapacity - 1);
    ring.push(1.5);
    ring.push(2.5);
    EXPECT_EQ(ring.available(), 2);
    EXPECT_EQ(ring.readAt(1), 2.5);
    EXPECT_EQ(ring.readAt(RingBuffer<double>::kCapacity + 1), 2.5);
}

TEST(RingBuffer, AvailableWhenWriteIndexIsBehind) {
    RingBuffer<EngineFrame> ring;
    ring.readIndex = 32760;
    ring.writeIndex = 5;
    EXPECT_EQ(ring.available(), 32768 - 32760 + 5);
}

TEST(MirroredRing, ReadsTheWholeWindowBackFromAnyPositionAsAPlainRingDoes) {
    // Pushes past the wrap, a few times over, and from every position the
    // window of Capacity elements matches a plain ring of the same capacity.
    constexpr int32_t kCapacity = 8;
    MirroredRing<double, kCapacity> mirrored;
    RingBuffer<double, kCapacity> plain;
    EXPECT_EQ(mirrored.from(0)[-(kCapacity - 1)], 0.0); // zero-filled
    for (int n = 0; n < 3 * kCapacity + 3; ++n) {
        const double x = 1.0 + n;
        mirrored.push(x);
        plain.push(x);
        mirrored.pop();
        plain.pop();
        ASSERT_EQ(mirrored.writeIndex, plain.writeIndex);
        ASSERT_EQ(mirrored.readIndex, plain.readIndex);
        for (int32_t position = 0; position < kCapacity; ++position)
            for (int32_t back = 0; back < kCapacity; ++back)
                ASSERT_EQ(mirrored.from(position)[-back],
                          plain.buffer[(position - back) & (kCapacity - 1)])
                    << "after " << n + 1 << " pushes, position " << position << ", back " << back;
    }
    // set() reaches both copies: the first position read as the newest and
    // as the oldest of a window that wraps.
    mirrored.set(0, -4.0);
    EXPECT_EQ(mirrored.from(0)[0], -4.0);
    EXPECT_EQ(mirrored.from(kCapacity - 1)[-(kCapacity - 1)], -4.0);
}
