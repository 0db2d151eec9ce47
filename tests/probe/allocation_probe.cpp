// Counting wrappers linked into the plug-in's test build with
// -Wl,--wrap=malloc,--wrap=calloc,--wrap=realloc: every reference of the
// plug-in's code (and of the statically linked C++ runtime) to these
// functions reaches the wrapper, which counts while armed and forwards.
#include "tests/probe/allocation_probe.h"

#include <cstddef>
#include <cstdlib>

extern "C" {
void* __real_malloc(std::size_t size);
void* __real_calloc(std::size_t count, std::size_t size);
void* __real_realloc(void* p, std::size_t size);
}

namespace {
AllocationProbe probe;

void count() {
    if (probe.armed.load(std::memory_order_relaxed))
        probe.allocations.fetch_add(1, std::memory_order_relaxed);
}
} // namespace

extern "C" {
void* __wrap_malloc(std::size_t size) {
    count();
    return __real_malloc(size);
}
void* __wrap_calloc(std::size_t count_, std::size_t size) {
    count();
    return __real_calloc(count_, size);
}
void* __wrap_realloc(void* p, std::size_t size) {
    count();
    return __real_realloc(p, size);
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
