// What instances of the DLL cost a host, measured in one process through the
// test host: the process's working set before the DLL is loaded, once it is
// loaded, with one instance started, after that instance has held a note for
// a second, and with a second instance started; and the wall time of starting
// each instance (entry, open, rate, block size, on). Prints one JSON object.
//   instance_bench [DLL]        (the plug-in next to the program by default)
#include "host/plugin_host.h"

#include <windows.h>

#include <psapi.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr float kRate = 44100.0f;
constexpr int32_t kBlock = 512;
constexpr int32_t kKey = 48;

size_t workingSet() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
    return counters.WorkingSetSize;
}

// Milliseconds taken by starting host's instance; negative when it fails.
double startMilliseconds(PluginHost& host) {
    const auto start = std::chrono::steady_clock::now();
    if (host.start(kRate, kBlock) == nullptr) return -1.0;
    const std::chrono::duration<double, std::milli> taken =
        std::chrono::steady_clock::now() - start;
    return taken.count();
}

} // namespace

int main(int argc, char** argv) {
    const std::string path = argc > 1 ? argv[1] : PluginHost::defaultPluginPath();
    const size_t beforeLoad = workingSet();

    PluginHost first(path);
    if (!first.load()) {
        std::fprintf(stderr, "instance_bench: %s\n", first.error().c_str());
        return 1;
    }
    const size_t afterLoad = workingSet();
    const double firstMs = startMilliseconds(first);
    const size_t oneInstance = workingSet();

    std::vector<float> left, right;
    first.sendMidi({{0, 0x90, kKey, 100}});
    for (int32_t b = 0; b < static_cast<int32_t>(kRate) / kBlock; ++b)
        first.process(kBlock, left, right);
    const size_t playing = workingSet();

    PluginHost second(path);
    if (!second.load()) {
        std::fprintf(stderr, "instance_bench: %s\n", second.error().c_str());
        return 1;
    }
    const double secondMs = startMilliseconds(second);
    const size_t twoInstances = workingSet();
    if (firstMs < 0.0 || secondMs < 0.0) {
        std::fprintf(stderr, "instance_bench: the plug-in made no instance\n");
        return 1;
    }

    std::printf("{\"before_load_bytes\": %zu, \"after_load_bytes\": %zu, "
                "\"one_instance_bytes\": %zu, \"playing_bytes\": %zu, "
                "\"two_instances_bytes\": %zu, \"first_instance_ms\": %.3f, "
                "\"second_instance_ms\": %.3f}\n",
                beforeLoad, afterLoad, oneInstance, playing, twoInstances, firstMs, secondMs);
    return 0;
}
