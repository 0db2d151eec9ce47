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

// A ring whose every element is stored twice, at i and i + Capacity, so that
// the Capacity elements up to any position read back as one contiguous run
// (from(position)[-back], back 0..Capacity - 1) with no wrap per element: for
// FIRs that read a whole window per output. Holds its elements in place,
// zero-filled.
template <typename Element, int32_t Capacity> struct MirroredRing {
    static constexpr int32_t kCapacity = Capacity;
    static_assert((kCapacity & (kCapacity - 1)) == 0, "indices wrap by masking");
    static constexpr int32_t kIndexMask = kCapacity - 1;

    Element buffer[2 * kCapacity] = {};
    int32_t writeIndex = 0;
    int32_t readIndex = 0;

    // The element at ring position i (0..Capacity - 1), in both copies.
    void set(int32_t i, const Element& element) {
        buffer[i] = element;
        buffer[i + kCapacity] = element;
    }
    void push(const Element& element) {
        set(writeIndex, element);
        writeIndex = (writeIndex + 1) & kIndexMask;
    }
    void pop() { readIndex = (readIndex + 1) & kIndexMask; }
    // The element at ring position `position` (0..Capacity - 1) is from(position)[0],
    // the one `back` before it from(position)[-back].
    const Element* from(int32_t position) const { return buffer + position + kCapacity; }
};
