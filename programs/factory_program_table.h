// The 229 built-in programs: "Default" and seven banks of sounds. A program is
// a fixed, ordered list of parameter settings that the plug-in applies one by
// one as changes from outside. Constant data shared by every instance.
// Portable: no Windows, no VST types.
#pragma once

#include "programs/factory_program_data.h"

#include <cstdint>
#include <span>

struct ProgramSetting {
    int32_t index; // host parameter 0..75
    float value;   // normalized 0..1
};

struct FactoryBank {
    const char* prefix;  // the start of each program name, before " - "
    const char* caption; // the bank's submenu in the program menu
    int32_t first;       // first program number
    int32_t count;
};

class FactoryProgramTable {
public:
    static constexpr int32_t kSize = kFactoryProgramCount;

    static bool contains(int32_t program) { return program >= 0 && program < kSize; }

    // Each answers nullptr (or an empty list) for a program outside 0..228.
    static const char* name(int32_t program);
    static const char* shortName(int32_t program);

    // The settings of program in the order they are applied.
    static int32_t settingCount(int32_t program);
    static ProgramSetting setting(int32_t program, int32_t position);

    static ProgramShape shape(int32_t program);
    // The parameter indices of a shape, in order of application.
    static std::span<const int32_t> order(ProgramShape shape);

    // The seven banks in program order (program 0 belongs to none).
    static std::span<const FactoryBank> banks();
};
