// Every factory program, rendered through the engine, plays: finite, clearly
// audible and below full scale; and the banks keep their character.
#include "programs/factory_program_table.h"
#include "tools/program_render.h"
#include "tools/sound_measure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct ProgramRange {
    const char* name;
    int32_t first, count;
};

void PrintTo(const ProgramRange& range, std::ostream* out) {
    *out << range.name;
}

std::vector<ProgramRange> ranges() {
    std::vector<ProgramRange> all = {{"Default", 0, 1}};
    for (const FactoryBank& bank : FactoryProgramTable::banks())
        all.push_back({bank.prefix, bank.first, bank.count});
    return all;
}

constexpr int32_t kReferenceKey = 60;
constexpr int32_t kHeld = kRenderRate * 6 / 10;

// The reference key held, then three short notes in the bank's register.
std::vector<NoteEvent> phrase(int32_t program, int32_t& frames) {
    std::vector<NoteEvent> events = {{0, kReferenceKey, 100}, {kHeld, kReferenceKey, 0}};
    int32_t t = kHeld + kRenderRate / 20;
    const std::vector<int32_t> keys = bankRegister(program);
    for (size_t k = 0; k < 3; ++k) {
        events.push_back({t, keys[k], 100});
        events.push_back({t + kRenderRate * 15 / 100, keys[k], 0});
        t += kRenderRate / 5;
    }
    frames = t + kRenderRate / 4;
    return events;
}

double centroidOnTheReferenceKey(int32_t program) {
    const Take take = playProgram(program, {{0, kReferenceKey, 100}}, kHeld);
    return measureNote(take.left, take.right, kRenderRate, kHeld).centroid;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

class ProgramSound : public ::testing::TestWithParam<ProgramRange> {};

} // namespace

TEST_P(ProgramSound, EveryProgramPlaysFiniteAudibleAndBelowFullScale) {
    const ProgramRange range = GetParam();
    // Full scale is 1; the survey balances every program to about -18 dBFS.
    constexpr double kBelowFullScale = 0.9;  // -0.9 dBFS
    constexpr double kClearlyAudible = 0.01; // -40 dBFS over its loudest 300 ms
    for (int32_t p = range.first; p < range.first + range.count; ++p) {
        SCOPED_TRACE(FactoryProgramTable::name(p));
        int32_t frames = 0;
        const std::vector<NoteEvent> events = phrase(p, frames);
        const Take take = playProgram(p, events, frames);
        const LevelFigures level = measureLevel(take.left, take.right);
        EXPECT_TRUE(level.finite);
        EXPECT_LT(level.peak, kBelowFullScale);
        const SoundFigures sound =
            measureNote(take.left, take.right, kRenderRate, static_cast<int32_t>(frames));
        EXPECT_GT(sound.loudness, kClearlyAudible);
    }
}

INSTANTIATE_TEST_SUITE_P(Banks, ProgramSound, ::testing::ValuesIn(ranges()),
                         [](const ::testing::TestParamInfo<ProgramRange>& info) {
                             std::string name = info.param.name;
                             name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
                             return name;
                         });

// Measured on the same key: the basses sound far darker than the bright leads,
// and the soft leads darker than the bright ones.
TEST(BankCharacter, BassesAndSoftLeadsSitBelowBrightLeadsOnTheSameKey) {
    auto bankCentroid = [](int32_t first, int32_t count) {
        std::vector<double> centroids;
        for (int32_t p = first; p < first + count; ++p)
            centroids.push_back(centroidOnTheReferenceKey(p));
        return median(centroids);
    };
    const double bass = bankCentroid(1, 28);
    const double brightLead = bankCentroid(29, 38);
    const double softLead = bankCentroid(152, 27);
    EXPECT_LT(bass * 4.0, brightLead);
    EXPECT_LT(softLead * 2.0, brightLead);
}
