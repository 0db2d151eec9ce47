// Patch files whose folder and file names lie outside the system code page,
// saved and loaded through the bar's dialogs and stepped through by its
// arrows, as a user whose profile folder is named in another script does.
#include "tests/dll/patch_test_support.h"

#include <gtest/gtest.h>

#include <string>

using namespace patch_test;

namespace {

constexpr float kSixDecimals = 5e-7f;
constexpr int32_t kParameterCount = 76;
constexpr int32_t kLongPath = 250; // characters of the whole path

// The parameters a file carries: all but the wheels, the Semi knobs,
// Resonance Compensation and Glide On.
bool written(int32_t index) {
    return index != 1 && index != 2 && index != 21 && index != 26 && index != 43 && index != 70;
}

void expectSameSound(Instance& target, Instance& source, const std::string& what) {
    for (int32_t index = 0; index < kParameterCount; ++index) {
        if (!written(index)) continue;
        EXPECT_NEAR(target.get(index), source.get(index), kSixDecimals)
            << what << ", parameter " << index;
    }
}

bool differ(Instance& a, Instance& b) {
    for (int32_t index = 0; index < kParameterCount; ++index)
        if (written(index) && a.get(index) != b.get(index)) return true;
    return false;
}

} // namespace

TEST(PatchFileNames, FactoryProgramsRoundTripInFoldersAndNamesOfEveryScript) {
    struct Case {
        const char* what;
        std::string folderTag; // UTF-8
        std::string name;      // UTF-8, without the extension
    };
    const Case cases[] = {
        {"Cyrillic", "Патчи_", "Бас"},
        {"Japanese", "音色_", "ベース"},
        {"an emoji", "Klang 🎹_", "Lead 🎸"},
        {"a 250-character path", "corvel_long_", ""},
    };
    for (const Case& c : cases) {
        file_dialogs::TempFolder folder(c.folderTag);
        std::string name = c.name;
        const std::string extension = ".repatch";
        // Filled up to the whole path's length; the second file has one more.
        if (name.empty()) name.assign(kLongPath - folder.path().size() - extension.size(), 'n');
        const std::string first = name + extension;
        const std::string second = name + "2" + extension;

        Instance programOne;
        programOne.host.dispatch(effSetProgram, 0, 1);
        Instance programTwo;
        programTwo.host.dispatch(effSetProgram, 0, 2);
        ASSERT_TRUE(differ(programOne, programTwo)) << "the two files must tell apart";
        ASSERT_TRUE(programOne.save(folder.file(first))) << c.what;
        ASSERT_TRUE(programTwo.save(folder.file(second))) << c.what;
        EXPECT_TRUE(folder.exists(first)) << c.what;
        EXPECT_TRUE(folder.exists(second)) << c.what;

        // Loaded through the open dialog, then the other file of the folder
        // through the arrow.
        Instance target;
        EXPECT_TRUE(target.load(folder.file(first))) << c.what;
        expectSameSound(target, programOne, c.what);
        target.stepToNextFile();
        expectSameSound(target, programTwo, c.what);
    }
}
