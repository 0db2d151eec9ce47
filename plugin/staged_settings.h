// Settings that reach the audio thread together. A program or a state chunk
// is gathered here, value by value, on the host's or the editor's thread while
// the host is told of each, and published as one set when the last value is
// in; the audio thread takes a published set whole at a block start, so that
// it never renders a program half applied.
//
// Writers (host and user-interface threads) share a small lock that is held
// only for a few stores, never while the host is called; the audio thread
// never takes it. The audio thread reads a publication without waiting: one
// being written at that moment is taken at its next block instead.
#pragma once

#include "params/parameters.h"

#include <atomic>
#include <cstdint>
#include <mutex>

class StagedSettings {
public:
    // Host or user-interface thread: opens a set. Sets opened on several
    // threads at once make one set, published when the last one closes.
    void open();
    // Host or user-interface thread: closes a set; the last close publishes
    // what was gathered.
    void close();
    // Any thread: true while a write must come here to keep its order with a
    // set: one is open, or one is published and not yet taken.
    bool active() const;
    // Host or user-interface thread: the normalized value of parameter index
    // (0..75) joins the open set, or, with none open, is published alone.
    void stage(int32_t index, float value);
    // Any thread: the value of index gathered or published and not yet taken.
    bool pending(int32_t index, float& value) const;

    // Audio thread, under the render lock (or a thread holding that lock):
    // calls apply(index, value) for each value published and not yet taken, in
    // index order; nothing while a publication is being written.
    template <class Apply> void take(Apply&& apply);

private:
    void publishGathered(); // with writerLock held

    std::mutex writerLock;            // writers only
    std::atomic<int32_t> openSets{0}; // written under writerLock
    // The open set, written under writerLock and read whole by pending().
    float gathered[kNumParameters]{};
    uint8_t isGathered[kNumParameters]{};
    // The published values and the publication that last wrote each.
    float published[kNumParameters]{};
    uint64_t publishedIn[kNumParameters]{};
    // Even when stable, odd while a publication is being written.
    std::atomic<uint64_t> publication{0};
    std::atomic<uint64_t> taken{0}; // the last publication applied
};

template <class Apply> void StagedSettings::take(Apply&& apply) {
    const uint64_t start = publication.load(std::memory_order_acquire);
    const uint64_t last = taken.load(std::memory_order_relaxed);
    if ((start & 1u) != 0 || start == last) return;
    float values[kNumParameters];
    uint64_t writtenIn[kNumParameters];
    for (int32_t index = 0; index < kNumParameters; ++index) {
        values[index] = std::atomic_ref<float>(published[index]).load(std::memory_order_relaxed);
        writtenIn[index] =
            std::atomic_ref<uint64_t>(publishedIn[index]).load(std::memory_order_relaxed);
    }
    // A publication that began meanwhile may have torn the copy: it is taken
    // whole at the next call.
    std::atomic_thread_fence(std::memory_order_acquire);
    if (publication.load(std::memory_order_relaxed) != start) return;
    for (int32_t index = 0; index < kNumParameters; ++index)
        if (writtenIn[index] > last) apply(index, values[index]);
    taken.store(start, std::memory_order_release);
}
