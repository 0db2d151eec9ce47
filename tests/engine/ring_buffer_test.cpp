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
