// Counting wrappers linked into the plug-in's test build with
// -Wl,--wrap=malloc,--wrap=calloc,--wrap=realloc,--wrap=pthread_mutex_lock,
// --wrap=pthread_mutex_trylock: every reference of the plug-in's code (and of
// the statically linked C++ and threads runtimes) to these functions reaches
// the wrapper, which counts while armed and forwards.
#include "tests/probe/allocation_probe.h"

#include <pthread.h>

#include <cstddef>
#include <cstdlib>

extern "C" {
void* __real_malloc(std::size_t size);
void* __real_calloc(std::size_t count, std::size_t size);
void* __real_realloc(void* p, std::size_t size);
int __real_pthread_mutex_lock(pthread_mutex_t* mutex);
int __real_pthread_mutex_trylock(pthread_mutex_t* mutex);
}

namespace {
AllocationProbe probe;

void count(std::atomic<long>& counter) {
    if (probe.armed.load(std::memory_order_relaxed))
        counter.fetch_add(1, std::memory_order_relaxed);
}
} // namespace

extern "C" {
void* __wrap_malloc(std::size_t size) {
    count(probe.allocations);
    return __real_malloc(size);
}
void* __wrap_calloc(std::size_t count_, std::size_t size) {
    count(probe.allocations);
    return __real_calloc(count_, size);
}
void* __wrap_realloc(void* p, std::size_t size) {
    count(probe.allocations);
    return __real_realloc(p, size);
}

int __wrap_pthread_mutex_lock(pthread_mutex_t* mutex) {
    count(probe.locks);
    return __real_pthread_mutex_lock(mutex);
}
int __wrap_pthread_mutex_trylock(pthread_mutex_t* mutex) {
    count(probe.locks);
    return __real_pthread_mutex_trylock(mutex);
}

// Any thread.
AllocationProbe* corvelAllocationProbe() {
    return &probe;
}

// Any thread: one malloc and one operator new, both released.
void corvelAllocationSelfTest() {
    // Through volatile pointers, so that the compiler keeps both allocations.
    void* volatile block = std::malloc(16);
    std::free(block);
    int* volatile number = new int(1);
    delete number;
}
}
