// A fixed ring of Capacity elements (a power of two, 32768 unless a user
// knows it holds less). Consumed elements stay readable behind the read index
// until they are overwritten, so the resampler and the filter's resampling
// pair can look back through readAt with negative offsets. Empty when both
// indices are equal: it holds at most Capacity - 1 unread elements, and
// nothing guards against pushing more.
#pragma once

#include <cstdint>
#include <memory>

template <typename Element, int32_t Capacity = 32768> struct RingBuffer {
    static constexpr int32_t kCapacity = Capacity;
    static_assert((kCapacity & (kCapacity - 1)) == 0, "indices wrap by masking");
    static constexpr int32_t kIndexMask = kCapacity - 1;

    std::unique_ptr<Element[]> buffer{new Element[kCapacity]()};
    static constexpr int32_t capacity = kCapacity;
    int32_t writeIndex = 0;
    int32_t readIndex = 0;

    int32_t available() const {
        return writeIndex >= readIndex ? writeIndex - readIndex : capacity - readIndex + writeIndex;
    }

    // Any offset wraps: two's-complement masking maps a negative position to
    // the end of the buffer.
    const Element& readAt(int32_t offset) const {
        return buffer[(readIndex + offset) & kIndexMask];
    }

    void push(const Element& element) {
        buffer[writeIndex] = element;
        if (++writeIndex == capacity) writeIndex = 0;
    }

    Element pop() {
        Element element = buffer[readIndex];
        if (++readIndex == capacity) readIndex = 0;
        return element;
    }
};
