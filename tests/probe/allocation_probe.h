// The allocation and lock counters of the plug-in's test build: that build
// links every malloc, calloc and realloc of the plug-in's own code (operator
// new included, which calls malloc) and every mutex lock (std::mutex locks
// through the threads library) through the counting wrappers of
// allocation_probe.cpp. A test arms the counters around the calls it examines
// and reads the counts.
#pragma once

#include <atomic>

struct AllocationProbe {
    std::atomic<bool> armed{false};
    std::atomic<long> allocations{0};
    std::atomic<long> locks{0};
};

// Exported by the test build: its one counter, and a call that allocates
// once with malloc and once with operator new, to show the counter works.
using AllocationProbeEntry = AllocationProbe* (*)();
using AllocationSelfTestEntry = void (*)();
