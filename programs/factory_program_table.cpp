#include "programs/factory_program_table.h"

namespace {

constexpr int32_t kFullOrder[76] = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18,
    19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37,
    38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56,
    57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75,
};

// Every parameter but Pitch Bend and Mod Wheel in the byte order of its patch
// key, then the four that follow their sound: the two Semi offsets, Glide On
// and Resonance Compensation.
constexpr int32_t kSoundOrder[74] = {
    40, 75, 50, 46, 64, 47, 49, 48, 6,  66, 7,  63, 44, 67, 3,  4,  5,  62, 55,
    45, 11, 9,  57, 58, 56, 10, 8,  65, 38, 39, 15, 13, 60, 61, 59, 14, 12, 18,
    32, 16, 33, 72, 17, 19, 20, 68, 34, 22, 35, 73, 23, 24, 25, 69, 36, 27, 37,
    74, 28, 0,  71, 42, 41, 31, 30, 29, 51, 52, 54, 53, 21, 26, 70, 43,
};

// The same without Keyboard Mode (67).
constexpr int32_t kSoundWithoutKeyboardModeOrder[73] = {
    40, 75, 50, 46, 64, 47, 49, 48, 6,  66, 7,  63, 44, 3,  4,  5,  62, 55, 45,
    11, 9,  57, 58, 56, 10, 8,  65, 38, 39, 15, 13, 60, 61, 59, 14, 12, 18, 32,
    16, 33, 72, 17, 19, 20, 68, 34, 22, 35, 73, 23, 24, 25, 69, 36, 27, 37, 74,
    28, 0,  71, 42, 41, 31, 30, 29, 51, 52, 54, 53, 21, 26, 70, 43,
};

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

ProgramShape FactoryProgramTable::shape(int32_t program) {
    return contains(program) ? factoryProgramRows[program].shape : ProgramShape::Full;
}

int32_t FactoryProgramTable::settingCount(int32_t program) {
    return contains(program) ? static_cast<int32_t>(order(shape(program)).size()) : 0;
}

ProgramSetting FactoryProgramTable::setting(int32_t program, int32_t position) {
    if (position < 0 || position >= settingCount(program)) return {-1, 0.0f};
    return {order(shape(program))[position], factoryProgramRows[program].values[position]};
}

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
