/*
 * Gathers writes under writerLock in one pair of arrays and copies them into a second pair, which
 * the reader takes without that lock. The publication number works as a sequence lock, going up by
 * two per set. Sets not yet taken add up, the latest value winning for each index.
 */
#include "plugin/staged_settings.h"

#include "params/whole_field.h"

#include <algorithm>

static_assert(std::atomic_ref<uint64_t>::is_always_lock_free);
static_assert(std::atomic<uint64_t>::is_always_lock_free);

void StagedSettings::open() {
    const std::lock_guard<std::mutex> lock(writerLock);
    openSets.fetch_add(1, std::memory_order_release);
}

void StagedSettings::close() {
    const std::lock_guard<std::mutex> lock(writerLock);
    const int32_t open = openSets.load(std::memory_order_relaxed);
    if (open == 0) return;
    // Published before the set counts as closed: a writer that finds no set
    // open then finds the publication waiting, and comes here too.
    if (open == 1) publishGathered();
    openSets.store(open - 1, std::memory_order_release);
}

bool StagedSettings::active() const {
    return openSets.load(std::memory_order_acquire) > 0 ||
           publication.load(std::memory_order_acquire) != taken.load(std::memory_order_acquire);
}

void StagedSettings::stage(int32_t index, float value) {
    if (index < 0 || index >= kNumParameters) return;
    const std::lock_guard<std::mutex> lock(writerLock);
    storeWhole(gathered[index], value);
    storeWhole(isGathered[index], uint8_t{1});
    // A set that active() saw may have closed before the lock was won; the value would then wait
    // for some later set.
    if (openSets.load(std::memory_order_relaxed) == 0) publishGathered();
}

bool StagedSettings::pending(int32_t index, float& value) const {
    if (index < 0 || index >= kNumParameters) return false;
    if (loadWhole(isGathered[index]) != 0) {
        value = loadWhole(gathered[index]);
        return true;
    }
    // With taken at 4, a value marked 6 is still waiting; once take() stores 6 it is not.
    if (loadWhole(publishedIn[index]) > taken.load(std::memory_order_acquire)) {
        value = loadWhole(published[index]);
        return true;
    }
    return false;
}

void StagedSettings::publishGathered() {
    if (std::none_of(std::begin(isGathered), std::end(isGathered),
                     [](const uint8_t& flag) { return loadWhole(flag) != 0; }))
        return;
    const uint64_t start = publication.load(std::memory_order_relaxed);
    const uint64_t next = start + 2;
    publication.store(start + 1, std::memory_order_relaxed);
    // The number goes from 4 to 5 here and to 6 at the end. The fence keeps the 5 ahead of the
    // value stores, so a reader that copied a new value finds the number changed and drops its
    // copy.
    std::atomic_thread_fence(std::memory_order_release);
    for (int32_t index = 0; index < kNumParameters; ++index) {
        if (loadWhole(isGathered[index]) == 0) continue;
        storeWhole(published[index], loadWhole(gathered[index]));
        storeWhole(publishedIn[index], next);
        storeWhole(isGathered[index], uint8_t{0});
    }
    publication.store(next, std::memory_order_release);
}
