/*
 * Turns a program number and a position into one parameter setting by pairing two parallel lists:
 * the row's stored values and an index order chosen by the row's shape. The orders are built at
 * compile time and shared by all rows of a shape, so a row holds values without indices. Changing
 * an order without regenerating the rows would send values to the wrong parameters. Lookups check
 * the program number before touching a row.
 */
#include "programs/factory_program_table.h"

#include "params/parameters.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string_view>

namespace {

constexpr int32_t kFullCount = 76;
constexpr int32_t kSoundCount = 74;                    // all but Pitch Bend and Mod Wheel
constexpr int32_t kSoundWithoutKeyboardModeCount = 73; // also without Keyboard Mode

static_assert(kFullCount == kNumParameters);

constexpr std::array<int32_t, kFullCount> fullOrder() {
    std::array<int32_t, kFullCount> order{};
    for (int32_t i = 0; i < kFullCount; ++i)
        order[i] = i;
    return order;
}

// Every parameter but Pitch Bend and Mod Wheel (and, if asked, Keyboard Mode)
// in the byte order of its patch key, then the four that follow their sound:
// the two Semi offsets, Glide On and Resonance Compensation.
template <int32_t count> constexpr std::array<int32_t, count> soundOrder(bool withKeyboardMode) {
    // The key of parameter i stands at keys[i], which lets the sort below compare indices by their
    // text. Renaming a key can therefore move its parameter within the order.
    constexpr std::string_view keys[] = {
#define PARAMETER(key, ...) #key,
#include "params/parameter_table.h"
    };
    constexpr int32_t tail[] = {param::osc2_freq_semitones, param::osc3_freq_semitones,
                                param::glide_on, param::resonance_compensation};
    std::array<int32_t, count> order{};
    int32_t next = 0;
    for (int32_t i = 0; i < kNumParameters; ++i) {
        if (i == param::pitch_bend || i == param::mod_wheel) continue;
        if (i == param::kb_mode && !withKeyboardMode) continue;
        // Left out here because the tail is appended after the sort; otherwise these four would
        // appear twice.
        if (std::find(std::begin(tail), std::end(tail), i) != std::end(tail)) continue;
        order[next++] = i;
    }
    // Only the filled part is sorted, 76 - 2 - 4 = 70 entries, or 69 without Keyboard Mode; the
    // slots still at zero wait for the tail.
    std::sort(order.begin(), order.begin() + next,
              [&](int32_t a, int32_t b) { return keys[a] < keys[b]; });
    for (int32_t i : tail)
        order[next++] = i;
    return order;
}

// Each order names every parameter it holds once.
template <std::size_t count> constexpr bool eachOnce(const std::array<int32_t, count>& order) {
    for (std::size_t i = 0; i < count; ++i)
        for (std::size_t j = i + 1; j < count; ++j)
            if (order[i] == order[j]) return false;
    return true;
}

constexpr auto kFullOrder = fullOrder();
constexpr auto kSoundOrder = soundOrder<kSoundCount>(true);
constexpr auto kSoundWithoutKeyboardModeOrder = soundOrder<kSoundWithoutKeyboardModeCount>(false);
static_assert(eachOnce(kSoundOrder) && eachOnce(kSoundWithoutKeyboardModeOrder));

// The ranges join without gaps: 1 + 28 = 29, 29 + 38 = 67, and so on to 179 + 50 = 229, the
// table's size.
constexpr FactoryBank kBanks[] = {
    {"Bass", "Bass", 1, 28},
    {"Bright Lead", "Bright Lead", 29, 38},
    {"Electro Bass", "Electro Bass by Lurin", 67, 50},
    {"FX", "FX", 117, 17},
    {"Perc Lead", "Perc Lead", 134, 18},
    {"Soft Lead", "Soft Lead", 152, 27},
    {"Synthwave", "Synthwave by Lurin", 179, 50},
};

} // namespace

const char* FactoryProgramTable::name(int32_t program) {
    return contains(program) ? factoryProgramRows[program].name : nullptr;
}

const char* FactoryProgramTable::shortName(int32_t program) {
    return contains(program) ? factoryProgramRows[program].shortName : nullptr;
}

// An unknown program answers Full, so the result alone doesn't prove that the program exists.
ProgramShape FactoryProgramTable::shape(int32_t program) {
    return contains(program) ? factoryProgramRows[program].shape : ProgramShape::Full;
}

int32_t FactoryProgramTable::settingCount(int32_t program) {
    return contains(program) ? static_cast<int32_t>(order(shape(program)).size()) : 0;
}

ProgramSetting FactoryProgramTable::setting(int32_t program, int32_t position) {
    // An unknown program has a count of 0, so this one test covers both arguments. Position 74 of
    // a Sound program gives index -1.
    if (position < 0 || position >= settingCount(program)) return {-1, 0.0f};
    return {order(shape(program))[position], factoryProgramRows[program].values[position]};
}

// The spans view constants that live as long as the module, so callers may keep them.
std::span<const int32_t> FactoryProgramTable::order(ProgramShape shape) {
    switch (shape) {
    case ProgramShape::Full:
        return kFullOrder;
    case ProgramShape::Sound:
        return kSoundOrder;
    case ProgramShape::SoundWithoutKeyboardMode:
        return kSoundWithoutKeyboardModeOrder;
    }
    return {};
}

std::span<const FactoryBank> FactoryProgramTable::banks() {
    return kBanks;
}
