// A structural change under a held note: the outgoing engine fades out with
// the structure it had, so the change neither clicks nor dips.
#include "core_test_support.h"
#include "params/choices.h"
#include "params/parameters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr float kRate = 44100.0f;
constexpr int32_t kBlock = 64;
constexpr int32_t kNote = 48;
constexpr int32_t kBeforeFrames = 17640; // 0.4 s
constexpr int32_t kOnsetFrames = 265;    // 6 ms
constexpr int32_t kFadeFrames = 4410;    // 0.1 s
// The change comes once the first block's fade is over and 0.4 s of steady
// sound lie behind it, a whole number of the note's periods after that fade:
// the incoming engine's oscillator stood still since, so the two engines play
// the tone in phase. (Two copies of one tone out of phase would dip in any
// crossfade, whatever the filter.)
constexpr double kNoteHz = 65.4064; // note 48 at the default octave: 440 x 2^((48 - 81) / 12)
constexpr int32_t kPeriodsAfterFade = 27;
const int32_t kChangeFrame =
    kFadeFrames + static_cast<int32_t>(std::lround(kPeriodsAfterFade * kRate / kNoteHz));
constexpr int32_t kLevelWindow = 441; // 10 ms
constexpr float kStepRatio = 1.5f;
constexpr double kLevelToleranceDb = 3.0;

struct Structure {
    FilterCircuit circuit;
    FilterMode mode;
};

float normalized(int32_t step, int32_t index) {
    return static_cast<float>(step) / static_cast<float>(parameterStepCount(index));
}

void applyStructure(SynthCore& core, Structure structure) {
    core.applyParameter(param::filter_circuit,
                        normalized(stepOf(structure.circuit), param::filter_circuit));
    core.applyParameter(param::mode, normalized(stepOf(structure.mode), param::mode));
}

// A bright, resonant sound (below self-oscillation) that every circuit
// passes, held from the first block; drift off so that two instances play
// alike.
std::vector<float> heldNote(Structure before, const Structure* after) {
    TestCore audio(kRate);
    SynthCore& core = audio.core;
    core.applyParameter(param::cutoff, 0.55f);
    core.applyParameter(param::resonance, 0.45f);
    core.applyParameter(param::drift_amount, 0.0f);
    applyStructure(core, before);
    audio.noteOn(kNote, 100);
    std::vector<float> left;
    while (static_cast<int32_t>(left.size()) < kChangeFrame)
        audio.record(left, std::min(kBlock, kChangeFrame - static_cast<int32_t>(left.size())));
    if (after) applyStructure(core, *after);
    while (static_cast<int32_t>(left.size()) < kChangeFrame + kFadeFrames + kBlock)
        audio.record(left, kBlock);
    return left;
}

float steepestStep(const std::vector<float>& x, int32_t from, int32_t to) {
    float steepest = 0.0f;
    for (int32_t n = from; n < to; ++n)
        steepest = std::max(steepest, std::fabs(x[n] - x[n - 1]));
    return steepest;
}

double rms(const std::vector<float>& x, int32_t from, int32_t frames) {
    double sum = 0.0;
    for (int32_t n = from; n < from + frames; ++n)
        sum += static_cast<double>(x[n]) * x[n];
    return std::sqrt(sum / frames);
}

const char* circuitName(FilterCircuit circuit) {
    static const char* const names[] = {"Standard", "HQ",       "Bypass",
                                        "Drive I",  "Drive II", "Drive III"};
    return names[stepOf(circuit)];
}

TEST(StructuralCrossfade, NeitherClicksNorDipsBetweenCircuitsAndModes) {
    const FilterCircuit circuits[] = {FilterCircuit::Standard, FilterCircuit::HQ,
                                      FilterCircuit::Bypass,   FilterCircuit::DriveI,
                                      FilterCircuit::DriveII,  FilterCircuit::DriveIII};
    const FilterMode modes[] = {FilterMode::DualLowPass, FilterMode::HighPassLowPass};

    // Each structure held alone, without a change.
    std::vector<std::vector<float>> alone;
    for (FilterMode mode : modes)
        for (FilterCircuit circuit : circuits)
            alone.push_back(heldNote({circuit, mode}, nullptr));
    auto aloneOf = [&](Structure s) -> const std::vector<float>& {
        return alone[stepOf(s.mode) * std::size(circuits) + stepOf(s.circuit)];
    };

    std::vector<std::pair<Structure, Structure>> changes;
    for (FilterMode mode : modes)
        for (FilterCircuit from : circuits)
            for (FilterCircuit to : circuits)
                if (from != to) changes.push_back({{from, mode}, {to, mode}});
    for (FilterCircuit circuit : circuits)
        for (FilterMode from : modes)
            changes.push_back({{circuit, from}, {circuit, modes[1 - stepOf(from)]}});

    for (const auto& [from, to] : changes) {
        const std::vector<float> changed = heldNote(from, &to);
        const std::vector<float>& before = aloneOf(from);
        const std::vector<float>& after = aloneOf(to);
        const float allowed =
            kStepRatio * steepestStep(changed, kChangeFrame - kBeforeFrames, kChangeFrame);
        const float onset = steepestStep(changed, kChangeFrame, kChangeFrame + kOnsetFrames);
        double worstDb = 0.0;
        for (int32_t start = kChangeFrame; start + kLevelWindow <= kChangeFrame + kFadeFrames;
             start += kLevelWindow) {
            const double p = (start + kLevelWindow / 2.0 - kChangeFrame) / kFadeFrames;
            const double blend =
                (1.0 - p) * rms(before, start, kLevelWindow) + p * rms(after, start, kLevelWindow);
            const double db = 20.0 * std::log10(rms(changed, start, kLevelWindow) / blend);

            if (std::fabs(db) > std::fabs(worstDb)) worstDb = db;
        }
        const std::string change =
            std::string(circuitName(from.circuit)) + " mode " + std::to_string(stepOf(from.mode)) +
            " to " + circuitName(to.circuit) + " mode " + std::to_string(stepOf(to.mode));
        EXPECT_LE(onset, allowed) << change;
        EXPECT_LE(std::fabs(worstDb), kLevelToleranceDb) << change;
    }
}

} // namespace
