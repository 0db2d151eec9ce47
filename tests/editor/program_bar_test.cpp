// The program bar in-process: the arrows step through the host's programs
// around both ends; however many files a folder holds and however long their
// names, the folder table keeps within its room.
#include "tests/editor/editor_fixture.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

using ProgramBarFolder = EditorFixture;
using ProgramBarArrows = EditorFixture;

// A folder of its own under %TEMP%, removed with everything in it.
struct FilledFolder {
    std::string path;
    std::wstring longFile;

    FilledFolder() {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        path =
            std::string(temp) + "corvel_bar_table_" + std::to_string(GetCurrentProcessId()) + "\\";
        CreateDirectoryA(path.c_str(), nullptr);
    }
    ~FilledFolder() {
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((path + "*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do
                DeleteFileA((path + found.cFileName).c_str());
            while (FindNextFileA(search, &found));
            FindClose(search);
        }
        if (!longFile.empty()) DeleteFileW(longFile.c_str());
        RemoveDirectoryA(path.c_str());
    }
    void add(const std::string& name) const { std::ofstream(path + name) << ""; }
};

} // namespace

TEST_F(ProgramBarArrows, StepThroughTheProgramsAroundBothEnds) {
    struct Case {
        int32_t current; // as the host answers, a restored state's number too
        int32_t delta;
        int32_t chosen;
    };
    host.programs = 229;
    for (const Case c : {Case{0, -1, 228}, Case{228, +1, 0}, Case{5, +1, 6}, Case{5, -1, 4},
                         Case{500, +1, 43}, Case{-3, -1, 225}}) {
        host.programsSet.clear();
        host.program = c.current;
        editor->stepPresetBar(c.delta);
        EXPECT_EQ(host.programsSet, std::vector<int32_t>{c.chosen}) << c.current << " " << c.delta;
    }
    EXPECT_TRUE(calls.empty());
}

TEST_F(ProgramBarFolder, KeepsAtMost1024PathsEachWithItsTerminator) {
    FilledFolder folder;
    for (int i = 0; i < 1030; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "p%d.repatch", i);
        folder.add(name);
    }
    // A name that makes its path longer than the table's 259 characters,
    // made through the long-path form of the wide call.
    const std::string longName = std::string(270 - folder.path.size(), 'x') + ".repatch";
    folder.longFile = L"\\\\?\\" + std::wstring(folder.path.begin(), folder.path.end()) +
                      std::wstring(longName.begin(), longName.end());
    HANDLE file =
        CreateFileW(folder.longFile.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    CreateDirectoryA((folder.path + "folder.repatch").c_str(), nullptr);

    editor->showPatchFile((folder.path + "p3.repatch").c_str());
    EXPECT_STREQ(editor->program_name, "p3");
    EXPECT_TRUE(editor->browsing_patch_folder);
    EXPECT_EQ(std::string(editor->patch_folder), folder.path);
    EXPECT_EQ(std::string(editor->patch_pattern), folder.path + "*.repatch");
    ASSERT_EQ(editor->patch_count, 1024);
    for (int32_t i = 0; i < editor->patch_count; ++i) {
        const char* entry = editor->patch_paths[i];
        const size_t length = strnlen(entry, editor_t::kPatchPathSize);
        ASSERT_LT(length, size_t{editor_t::kPatchPathSize}) << i;
        EXPECT_EQ(std::string(entry).rfind(folder.path + "p", 0), 0u) << entry;
    }
    RemoveDirectoryA((folder.path + "folder.repatch").c_str());
}

TEST_F(ProgramBarFolder, AFolderTooLongForItsPatternKeepsTheFolderBefore) {
    FilledFolder folder;
    folder.add("Lead.repatch");
    folder.add("Bass.repatch");
    editor->showPatchFile((folder.path + "Bass.repatch").c_str());
    ASSERT_EQ(editor->patch_count, 2);
    EXPECT_STREQ(editor->patch_paths[editor->patch_index], (folder.path + "Bass.repatch").c_str());

    // 250 characters of folder leave no room for the 9 of "*.repatch".
    const std::string deep = "C:\\" + std::string(250, 'd') + "\\Deep.repatch";
    editor->showPatchFile(deep.c_str());
    EXPECT_STREQ(editor->program_name, "Deep");
    EXPECT_EQ(std::string(editor->patch_folder), folder.path);
    EXPECT_EQ(editor->patch_count, 2);

    // A folder that fits but cannot be searched keeps the list as it was.
    editor->showPatchFile("C:\\no such folder\\Gone.repatch");
    EXPECT_STREQ(editor->program_name, "Gone");
    EXPECT_EQ(std::string(editor->patch_folder), "C:\\no such folder\\");
    EXPECT_EQ(editor->patch_count, 2);
    EXPECT_STREQ(editor->patch_paths[editor->patch_index], (folder.path + "Bass.repatch").c_str());

    // A base name longer than the name box is cut to its 95 characters.
    const std::string longBase(120, 'n');
    editor->showPatchFile(("C:\\" + longBase + ".repatch").c_str());
    EXPECT_EQ(std::string(editor->program_name), longBase.substr(0, 95));
}
