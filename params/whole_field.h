// Whole-field access for the parameter block. Parameter fields are written
// from the host's, the editor's and the audio thread without a lock; each
// 32-bit field is stored and loaded in one indivisible access so that a reader
// sees either the old or the new value, never a torn one. Relaxed order is
// enough: no reader relies on two fields changing together.
#pragma once

#include <atomic>
#include <cstdint>

static_assert(std::atomic_ref<float>::is_always_lock_free);
static_assert(std::atomic_ref<int32_t>::is_always_lock_free);

template <class T> inline void storeWhole(T& field, T value) {
    std::atomic_ref<T>(field).store(value, std::memory_order_relaxed);
}

template <class T> inline T loadWhole(const T& field) {
    // A relaxed load never writes; the cast only satisfies atomic_ref's signature.
    return std::atomic_ref<T>(const_cast<T&>(field)).load(std::memory_order_relaxed);
}
