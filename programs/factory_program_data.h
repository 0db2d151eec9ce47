// The stored rows of the factory program table (generated data, see
// tools/factory_programs.py). Read them through FactoryProgramTable.
#pragma once

#include <cstdint>

constexpr int32_t kFactoryProgramCount = 229;
constexpr int32_t kFactoryProgramMaxSettings = 76;

// Which parameters a program sets, and in which order.
enum class ProgramShape {
    Full,                     // all 76 in index order (program 0 only)
    Sound,                    // 74: all but Pitch Bend and Mod Wheel
    SoundWithoutKeyboardMode, // 73: also without Keyboard Mode
};

struct FactoryProgramRow {
    const char* name;      // bank prefix, " - " and the short name; "Default" for program 0
    const char* shortName; // as the program menu lists it
    ProgramShape shape;
    float values[kFactoryProgramMaxSettings]; // normalized, in the order of shape
};

extern const FactoryProgramRow factoryProgramRows[kFactoryProgramCount];
