// The real audio callback allocates nothing and takes no lock but the render
// lock: the plug-in's test build counts its own malloc, calloc, realloc and
// operator new calls and its mutex locks while the test arms the counters,
// which it does only around processEvents and processReplacing.
#include "rendering.h"
#include "tests/probe/allocation_probe.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {

std::string probePluginPath() {
    std::string path = PluginHost::defaultPluginPath();
    return path.substr(0, path.find_last_of("\\/") + 1) + "RM-4 Corvel probe.dll";
}

struct Probe {
    AllocationProbe* counter = nullptr;
    AllocationSelfTestEntry selfTest = nullptr;

    explicit Probe(PluginHost& host) {
        const HMODULE module = static_cast<HMODULE>(host.library());
        counter = reinterpret_cast<AllocationProbeEntry>(
            reinterpret_cast<void*>(GetProcAddress(module, "corvelAllocationProbe")))();
        selfTest = reinterpret_cast<AllocationSelfTestEntry>(
            reinterpret_cast<void*>(GetProcAddress(module, "corvelAllocationSelfTest")));
    }
};

class Armed {
public:
    explicit Armed(AllocationProbe& probe) : probe(probe) { probe.armed = true; }
    ~Armed() { probe.armed = false; }

private:
    AllocationProbe& probe;
};

TEST(AudioThreadAllocation, TheCounterSeesThePlugInsAllocations) {
    PluginHost host(probePluginPath());
    ASSERT_NE(host.start(), nullptr) << host.error();
    Probe probe(host);
    ASSERT_NE(probe.selfTest, nullptr);
    probe.counter->allocations = 0;
    probe.counter->locks = 0;
    {
        Armed armed(*probe.counter);
        probe.selfTest();
        std::vector<float> left, right;
        host.process(16, left, right);
    }
    EXPECT_EQ(probe.counter->allocations.load(), 2);
    EXPECT_EQ(probe.counter->locks.load(), 1); // the block's render lock
}

// A session as a host plays it: notes, wheels, pressure, a learned controller
// and all notes off through processEvents; structural switches between blocks
// so that blocks exchange engines and crossfade; odd, long and empty blocks,
// at the engine rate and a resampled one.
TEST(AudioThreadAllocation, EventsAndBlocksAllocateNothing) {
    for (float rate : {44100.0f, 96000.0f}) {
        PluginHost host(probePluginPath());
        ASSERT_NE(host.start(rate, 4096), nullptr) << host.error();
        host.timeInfo = timeRecord(rate, 0.0, 120.0, true);
        Probe probe(host);
        probe.counter->allocations = 0;
        probe.counter->locks = 0;
        long calls = 0;
        std::vector<float> left(4096), right(4096);
        float* outputs[2] = {left.data(), right.data()};
        const int32_t blocks[] = {512, 1, 4096, 333, 0, 64, 2000};
        for (int32_t round = 0; round < 24; ++round) {
            host.setParameter(64, static_cast<float>(round % 6) / 5.0f); // Filter Circuit
            host.setParameter(45, static_cast<float>(round % 2));        // Filter Mode
            host.setParameter(29, round % 3 == 0 ? 1.0f : 0.0f);         // FM
            host.setParameter(35, static_cast<float>((round / 2) % 2));  // Osc 2 On
            host.setParameter(5, round % 4 == 3 ? 1.0f : 0.0f);          // LFO Sync
            const uint8_t note = static_cast<uint8_t>(36 + 2 * round);
            std::vector<PluginHost::Midi> events = {{0, 0x90, note, 100},
                                                    {3, 0xB0, 1, static_cast<uint8_t>(round * 5)},
                                                    {7, 0xE0, 0, static_cast<uint8_t>(64 + round)},
                                                    {9, 0xD0, static_cast<uint8_t>(round * 4), 0},
                                                    {11, 0xB0, 74, 60}};
            if (round % 8 == 7) events.push_back({20, 0xB0, 123, 0});
            {
                Armed armed(*probe.counter);
                host.sendMidi(events);
            }
            ++calls;
            for (int32_t b = 0; b < 7; ++b) {
                const int32_t frames = blocks[(round + b) % 7];
                Armed armed(*probe.counter);
                host.effect()->processReplacing(host.effect(), nullptr, outputs, frames);
            }
            calls += 7;
            {
                Armed armed(*probe.counter);
                host.sendMidi({{20, 0x80, note, 0}});
                host.effect()->processReplacing(host.effect(), nullptr, outputs, 700);
            }
            calls += 2;
        }
        EXPECT_EQ(probe.counter->allocations.load(), 0) << rate << " Hz";
        // One lock per call: the render lock, and nothing else.
        EXPECT_EQ(probe.counter->locks.load(), calls) << rate << " Hz";
    }
}

} // namespace
