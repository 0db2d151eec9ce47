// Engine benchmarks: the cost of the reference ladder per sample, the unit of
// the engine's figures; the real-time factor of a held note per circuit, mode,
// FM setting and host rate, and with factory programs; the cost of one host
// block; the construction time and the memory of one engine. Run through
// scripts/bench, which turns the figures into the committed table.
#include "programs/factory_program_table.h"
#include "tools/bench/engine_scenario.h"
#include "tools/bench/reference_ladder.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>
#include <xmmintrin.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int32_t kHostBlock = 512;
constexpr double kWarmUpSeconds = 0.3; // past the bank's first crossfade and the attack
constexpr double kTimedSeconds = 0.25; // audio rendered per benchmark iteration

struct HostBuffers {
    std::vector<float> left, right;
    float* outputs[2];
    explicit HostBuffers(int32_t frames) : left(frames), right(frames) {
        outputs[0] = left.data();
        outputs[1] = right.data();
    }
};

void renderSeconds(SynthEngine& engine, HostBuffers& buffers, int32_t rate, double seconds) {
    const int32_t blocks = static_cast<int32_t>(seconds * rate / kHostBlock + 0.5);
    for (int32_t b = 0; b < blocks; ++b)
        engine.render(buffers.outputs, kHostBlock);
}

EngineScenario scenarioOf(const benchmark::State& state) {
    EngineScenario s;
    s.circuit = static_cast<int32_t>(state.range(0));
    s.mode = static_cast<int32_t>(state.range(1));
    s.fm = state.range(2) != 0;
    s.sampleRate = static_cast<int32_t>(state.range(3));
    return s;
}

// CPU seconds per second of audio for one engine holding a note.
void HeldNote(benchmark::State& state) {
    const EngineScenario s = scenarioOf(state);
    ScenarioEngine voice(s);
    voice.noteOn(48);
    HostBuffers buffers(kHostBlock);
    renderSeconds(*voice.engine, buffers, s.sampleRate, kWarmUpSeconds);
    const int32_t blocks = static_cast<int32_t>(kTimedSeconds * s.sampleRate / kHostBlock + 0.5);
    for (auto _ : state) {
        for (int32_t b = 0; b < blocks; ++b)
            voice.engine->render(buffers.outputs, kHostBlock);
        benchmark::DoNotOptimize(buffers.left.data());
    }
    const double audioSeconds = static_cast<double>(blocks) * kHostBlock / s.sampleRate;
    state.counters["rtf"] = benchmark::Counter(
        audioSeconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Applies a factory program to a parameter block, setting by setting, as the
// plug-in does at a program change.
void applyProgram(ParameterBlock& block, int32_t program) {
    for (int32_t k = 0; k < FactoryProgramTable::settingCount(program); ++k) {
        const ProgramSetting setting = FactoryProgramTable::setting(program, k);
        applyParameterValue(block, setting.index, setting.value);
    }
}

// CPU seconds per second of audio for one engine holding a note of a factory
// program at 44.1 kHz.
void HeldProgram(benchmark::State& state) {
    const int32_t program = static_cast<int32_t>(state.range(0));
    auto params = std::make_unique<ParameterBlock>();
    auto display = std::make_unique<DisplayBlock>();
    params->a4_frequency = 440.0f;
    params->sample_rate = kEngineRate;
    applyProgram(*params, program);
    SynthEngine engine(params.get(), display.get());
    engine.queueNote(0, 48, 100);
    HostBuffers buffers(kHostBlock);
    renderSeconds(engine, buffers, kEngineRate, kWarmUpSeconds);
    const int32_t blocks = static_cast<int32_t>(kTimedSeconds * kEngineRate / kHostBlock + 0.5);
    for (auto _ : state) {
        for (int32_t b = 0; b < blocks; ++b)
            engine.render(buffers.outputs, kHostBlock);
        benchmark::DoNotOptimize(buffers.left.data());
    }
    const double audioSeconds = static_cast<double>(blocks) * kHostBlock / kEngineRate;
    state.counters["rtf"] = benchmark::Counter(
        audioSeconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The reference ladder on a sawtooth at 44.1 kHz, in blocks of 512: the
// counter gives seconds per sample.
void ReferenceLadderCost(benchmark::State& state) {
    constexpr double kCutoffHz = 1000.0;
    constexpr double kResonance = 0.5;
    constexpr int32_t kPeriod = 401; // samples, about 110 Hz
    ReferenceLadder ladder;
    ladder.init(kEngineRate, kCutoffHz, kResonance);
    std::vector<float> input(kHostBlock), block(kHostBlock);
    for (int32_t i = 0; i < kHostBlock; ++i)
        input[i] = static_cast<float>(i % kPeriod) / kPeriod - 0.5f;
    for (auto _ : state) {
        std::copy(input.begin(), input.end(), block.begin());
        ladder.process(block.data(), kHostBlock);
        benchmark::DoNotOptimize(block.data());
    }
    state.counters["seconds_per_sample"] = benchmark::Counter(
        kHostBlock, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// One host block at 44.1 kHz with a held note.
void HostBlock(benchmark::State& state) {
    const int32_t frames = static_cast<int32_t>(state.range(0));
    EngineScenario s;
    s.circuit = static_cast<int32_t>(state.range(1));
    ScenarioEngine voice(s);
    voice.noteOn(48);
    HostBuffers buffers(std::max(frames, kHostBlock));
    renderSeconds(*voice.engine, buffers, s.sampleRate, kWarmUpSeconds);
    for (auto _ : state) {
        voice.engine->render(buffers.outputs, frames);
        benchmark::DoNotOptimize(buffers.left.data());
    }
}

// MXCSR bits: the sticky flags of denormal operands and underflowed results,
// and the two modes that replace subnormals by zero.
constexpr unsigned kDenormalFlags = 0x0002u | 0x0010u; // DE, UE
constexpr unsigned kFlushModes = 0x8000u | 0x0040u;    // FTZ, DAZ

// Tails where subnormal numbers could appear, 2 s after their start: a long
// volume release after a note (range 0 is 0) or a held note with every source
// off, so that only the filters' offset reaches them (range 0 is 1); for a
// circuit (range 1), without and with flush-to-zero and denormals-are-zero
// (range 2). The counter
// "subnormal_seen" is 1 when the timed renders raised a denormal or underflow
// flag.
void Tail(benchmark::State& state) {
    EngineScenario s;
    s.circuit = static_cast<int32_t>(state.range(1));
    ScenarioEngine voice(s);
    ParameterBlock& p = *voice.params;
    const bool silent = state.range(0) != 0;
    if (silent) {
        for (int32_t source : {param::osc1_on, param::osc2_on, param::osc3_on, param::noise_on})
            applyParameterValue(p, source, 0.0f);
    } else {
        applyParameterValue(p, param::volume_release, 1.0f);
    }
    voice.noteOn(48);
    HostBuffers buffers(kHostBlock);
    renderSeconds(*voice.engine, buffers, s.sampleRate, kWarmUpSeconds);
    if (!silent) voice.noteOff(48);
    renderSeconds(*voice.engine, buffers, s.sampleRate, 2.0);
    const unsigned saved = _mm_getcsr();
    const bool flush = state.range(2) != 0;
    _mm_setcsr((saved | (flush ? kFlushModes : 0u)) & ~kDenormalFlags);
    const int32_t blocks = static_cast<int32_t>(kTimedSeconds * s.sampleRate / kHostBlock + 0.5);
    for (auto _ : state) {
        for (int32_t b = 0; b < blocks; ++b)
            voice.engine->render(buffers.outputs, kHostBlock);
        benchmark::DoNotOptimize(buffers.left.data());
    }
    const unsigned raised = _mm_getcsr() & kDenormalFlags;
    _mm_setcsr(saved);
    const double audioSeconds = static_cast<double>(blocks) * kHostBlock / s.sampleRate;
    state.counters["rtf"] = benchmark::Counter(
        audioSeconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["subnormal_seen"] = raised != 0 ? 1.0 : 0.0;
}

size_t heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

size_t residentBytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<size_t>(resident) * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// Construction of one engine (its parameter and display blocks are made
// outside the timing); the counters give the heap it holds and the resident
// memory it adds, measured on the last construction.
void Construct(benchmark::State& state) {
    ParameterBlock params;
    params.a4_frequency = 440.0f;
    DisplayBlock display;
    double heap = 0.0, resident = 0.0;
    for (auto _ : state) {
        const size_t heapBefore = heapInUse();
        const size_t residentBefore = residentBytes();
        auto* engine = new SynthEngine(&params, &display);
        benchmark::DoNotOptimize(engine);
        state.PauseTiming();
        heap = static_cast<double>(heapInUse() - heapBefore);
        resident = static_cast<double>(residentBytes() - residentBefore);
        delete engine;
        state.ResumeTiming();
    }
    state.counters["heap_bytes"] = heap;
    state.counters["resident_bytes"] = resident;
}

// What one plug-in instance holds for sound: two parameter blocks, two
// display blocks, two engines and two fade buffers of 4096 floats, with
// program 1 loaded; the counters give the heap it holds and the resident
// memory it adds, measured on the last construction.
void Instance(benchmark::State& state) {
    struct Held {
        ParameterBlock blocks[2];
        DisplayBlock displays[2];
        std::unique_ptr<SynthEngine> engines[2];
        std::vector<float> fades[2] = {std::vector<float>(4096), std::vector<float>(4096)};
    };
    double heap = 0.0, resident = 0.0;
    for (auto _ : state) {
        const size_t heapBefore = heapInUse();
        const size_t residentBefore = residentBytes();
        auto* held = new Held;
        for (int32_t k = 0; k < 2; ++k) {
            held->blocks[k].a4_frequency = 440.0f;
            held->engines[k] = std::make_unique<SynthEngine>(&held->blocks[k], &held->displays[k]);
        }
        applyProgram(held->blocks[0], 1);
        benchmark::DoNotOptimize(held);
        state.PauseTiming();
        heap = static_cast<double>(heapInUse() - heapBefore);
        resident = static_cast<double>(residentBytes() - residentBefore);
        delete held;
        state.ResumeTiming();
    }
    state.counters["heap_bytes"] = heap;
    state.counters["resident_bytes"] = resident;
}

// Loading program 1 into a parameter block.
void LoadProgram(benchmark::State& state) {
    ParameterBlock block;
    for (auto _ : state) {
        applyProgram(block, 1);
        benchmark::DoNotOptimize(&block);
    }
}

// The fastest repetition of each benchmark, beside the median: on a shared
// machine other work only ever slows a repetition down, so the fastest is
// the figure that compares across runs.
double fastest(const std::vector<double>& values) {
    return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

} // namespace

BENCHMARK(ReferenceLadderCost)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", fastest);
BENCHMARK(HeldNote)
    ->ArgNames({"circuit", "mode", "fm", "rate"})
    ->ArgsProduct({{0, 1, 5, 2}, {0, 1}, {0, 1}, {44100, 96000}})
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", fastest);
// "Default" and "FX - Blast", the heaviest factory program.
BENCHMARK(HeldProgram)
    ->ArgName("program")
    ->Arg(0)
    ->Arg(117)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", fastest);
BENCHMARK(HostBlock)
    ->ArgNames({"frames", "circuit"})
    ->ArgsProduct({{32, 512}, {0, 1}})
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", fastest);
BENCHMARK(Tail)
    ->ArgNames({"silent", "circuit", "flush"})
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", fastest);
BENCHMARK(Construct)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(Instance)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(LoadProgram)->Unit(benchmark::kMicrosecond);

// Large blocks always come fresh from the system, as for a new instance in a
// host: without this the allocator would hand a construction the pages that
// the previous one freed, already resident, and hide their cost.
int main(int argc, char** argv) {
    mallopt(M_MMAP_THRESHOLD, 1 << 17);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
