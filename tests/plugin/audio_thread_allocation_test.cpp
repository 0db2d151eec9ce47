// The audio thread allocates nothing: this program replaces the global
// operator new and delete and, with the GNU C library and no sanitizer, also
// malloc, calloc and realloc; the replacements count the calls that the
// current thread makes while a test has armed them, which the test does only
// around the audio thread's entry points (the block render and MIDI input).
#include "params/parameters.h"
#include "plugin/synth_core.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#ifdef _WIN32
#include <malloc.h>
#endif
#include <memory>
#include <vector>

namespace {

thread_local bool counting = false;
std::atomic<long> operatorNewCalls{0};
std::atomic<long> mallocCalls{0};

void* allocate(std::size_t size, std::size_t alignment) {
    if (counting) ++operatorNewCalls;
    if (size == 0) size = 1;
    void* p;
    if (alignment == 0) {
        p = std::malloc(size);
    } else {
#ifdef _WIN32
        p = _aligned_malloc(size, alignment);
#else
        p = std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
#endif
    }
    if (!p) throw std::bad_alloc();
    return p;
}

void releaseAligned(void* p) {
#ifdef _WIN32
    _aligned_free(p);
#else
    std::free(p);
#endif
}

} // namespace

void* operator new(std::size_t size) {
    return allocate(size, 0);
}
void* operator new[](std::size_t size) {
    return allocate(size, 0);
}
void* operator new(std::size_t size, std::align_val_t a) {
    return allocate(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a) {
    return allocate(size, static_cast<std::size_t>(a));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size, 0);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return operator new(size, std::nothrow);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    releaseAligned(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    releaseAligned(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    releaseAligned(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    releaseAligned(p);
}

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#define CORVEL_COUNTS_MALLOC 1
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);

void* malloc(std::size_t size) {
    if (counting) ++mallocCalls;
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
    if (counting) ++mallocCalls;
    return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) {
    if (counting) ++mallocCalls;
    return __libc_realloc(p, size);
}
}
#endif

namespace {

class NoStore final : public LearnedCcStore {
public:
    bool read(uint8_t*, size_t&) override { return false; }
    long write(const uint8_t*) override { return 0; }
};

class QuietListener final : public CoreListener {
public:
    void parameterAutomated(int32_t, float) override {}
    void parameterChanged(int32_t, float) override {}
    void gateIndicatorChanged(int32_t) override {}
};

struct Armed {
    Armed() { counting = true; }
    ~Armed() { counting = false; }
};

// A session of the audio thread: notes, wheels and learned controllers,
// structural switches that exchange engines, FM, sync and every circuit, long
// and odd blocks, at an engine rate and a resampled one.
TEST(AudioThread, RendersAndTakesMidiWithoutAllocating) {
    for (float rate : {44100.0f, 48000.0f}) {
        NoStore store;
        QuietListener listener;
        auto core = std::make_unique<SynthCore>(store, listener);
        int32_t learned[kLearnedCcCount];
        std::fill(std::begin(learned), std::end(learned), -1);
        learned[74] = param::cutoff;
        core->restoreLearnedCcs(learned);
        const auto midi = [&](uint8_t status, uint8_t data1, uint8_t data2, int32_t delta) {
            Armed armed;
            core->processMidi(status, data1, data2, delta);
        };
        std::vector<float> left(4097), right(4097);
        float* outputs[2] = {left.data(), right.data()};
        // The host's rate reaches the engines through the time information.
        const HostTime time{rate, 0.0, 120.0, false};
        const auto render = [&](int32_t frames) {
            Armed armed;
            core->render(rate, &time, outputs, frames);
        };
        const int32_t blocks[] = {512, 1, 4096, 333, 0, 64, 2000};
        for (int32_t round = 0; round < 24; ++round) {
            // Settings change between blocks as a host's thread would make them.
            SynthCore& p = *core;
            p.applyParameter(param::filter_circuit, static_cast<float>(round % 6) / 5.0f);
            p.applyParameter(param::mode, static_cast<float>(round % 2));
            p.applyParameter(param::three_one_fm, round % 3 == 0 ? 1.0f : 0.0f);
            p.applyParameter(param::one_two_sync, round % 4 == 1 ? 1.0f : 0.0f);
            p.applyParameter(param::osc2_on, static_cast<float>(round % 2));
            p.applyParameter(param::noise_on, static_cast<float>((round / 2) % 2));
            p.applyParameter(param::osc1_wave, static_cast<float>(round) / 24.0f);
            midi(0x90, static_cast<uint8_t>(36 + 2 * round), 100, 0);
            midi(0xB0, 1, static_cast<uint8_t>(5 * round), 3);         // mod wheel
            midi(0xE0, 0, static_cast<uint8_t>(64 + round), 7);        // pitch bend
            midi(0xB0, 74, static_cast<uint8_t>(100 - 3 * round), 11); // learned controller
            midi(0xD0, static_cast<uint8_t>(round * 4), 0, 0);         // channel pressure
            for (int32_t b = 0; b < 7; ++b)
                render(blocks[(round + b) % 7]);
            midi(0x80, static_cast<uint8_t>(36 + 2 * round), 0, 20);
            if (round % 8 == 7) midi(0xB0, 123, 0, 0); // all notes off
            render(700);
        }
        EXPECT_EQ(core->params().sample_rate, static_cast<int32_t>(rate));
        EXPECT_GT(core->exchanges(), 5u) << rate;
        EXPECT_EQ(operatorNewCalls.load(), 0) << rate << " Hz";
        EXPECT_EQ(mallocCalls.load(), 0) << rate << " Hz";
    }
}

// The counters do see allocations while armed, so the test above can fail.
TEST(AudioThread, TheCountersSeeAllocations) {
    const long newBefore = operatorNewCalls.load(), mallocBefore = mallocCalls.load();
    {
        Armed armed;
        std::vector<int> grown(1000, 1);
        EXPECT_EQ(grown[999], 1);
    }
    EXPECT_EQ(operatorNewCalls.load(), newBefore + 1);
#ifdef CORVEL_COUNTS_MALLOC
    EXPECT_GE(mallocCalls.load(), mallocBefore + 1);
#else
    (void)mallocBefore;
#endif
    operatorNewCalls = 0;
    mallocCalls = 0;
}

} // namespace
