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
    std::wstring path;
    std::wstring longFile;

    explicit FilledFolder(const std::wstring& name = L"corvel_bar_table_") {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        path = std::wstring(temp) + name + std::to_wstring(GetCurrentProcessId()) + L"\\";
        CreateDirectoryW(path.c_str(), nullptr);
    }
    ~FilledFolder() {
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW((path + L"*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do
                DeleteFileW((path + found.cFileName).c_str());
            while (FindNextFileW(search, &found));
            FindClose(search);
        }
        if (!longFile.empty()) DeleteFileW(longFile.c_str());
        RemoveDirectoryW(path.c_str());
    }
    void add(const std::wstring& name) const {
        HANDLE file = CreateFileW((path + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  0, nullptr);
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    }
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
        folder.add(L"p" + std::to_wstring(i) + L".repatch");
    }
    // A name that makes its path longer than the table's 259 characters,
    // made through the long-path form of the wide call.
    const std::wstring longName = std::wstring(270 - folder.path.size(), L'x') + L".repatch";
    folder.longFile = L"\\\\?\\" + folder.path + longName;
    HANDLE file =
        CreateFileW(folder.longFile.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    CreateDirectoryW((folder.path + L"folder.repatch").c_str(), nullptr);

    editor->showPatchFile((folder.path + L"p3.repatch").c_str());
    EXPECT_STREQ(editor->program_name, "p3");
    EXPECT_TRUE(editor->browsing_patch_folder);
    EXPECT_EQ(std::wstring(editor->patch_folder), folder.path);
    EXPECT_EQ(std::wstring(editor->patch_pattern), folder.path + L"*.repatch");
    ASSERT_EQ(editor->patch_count, 1024);
    for (int32_t i = 0; i < editor->patch_count; ++i) {
        const wchar_t* entry = editor->patch_paths[i];
        const size_t length = wcsnlen(entry, editor_t::kPatchPathSize);
        ASSERT_LT(length, size_t{editor_t::kPatchPathSize}) << i;
        EXPECT_EQ(std::wstring(entry).rfind(folder.path + L"p", 0), 0u) << entry;
    }
    RemoveDirectoryW((folder.path + L"folder.repatch").c_str());
}

TEST_F(ProgramBarFolder, AFolderTooLongForItsPatternKeepsTheFolderBefore) {
    FilledFolder folder;
    folder.add(L"Lead.repatch");
    folder.add(L"Bass.repatch");
    editor->showPatchFile((folder.path + L"Bass.repatch").c_str());
    ASSERT_EQ(editor->patch_count, 2);
    EXPECT_STREQ(editor->patch_paths[editor->patch_index], (folder.path + L"Bass.repatch").c_str());

    // 250 characters of folder leave no room for the 9 of "*.repatch".
    const std::wstring deep = L"C:\\" + std::wstring(250, L'd') + L"\\Deep.repatch";
    editor->showPatchFile(deep.c_str());
    EXPECT_STREQ(editor->program_name, "Deep");
    EXPECT_EQ(std::wstring(editor->patch_folder), folder.path);
    EXPECT_EQ(editor->patch_count, 2);

    // A folder that fits but cannot be searched keeps the list as it was.
    editor->showPatchFile(L"C:\\no such folder\\Gone.repatch");
    EXPECT_STREQ(editor->program_name, "Gone");
    EXPECT_EQ(std::wstring(editor->patch_folder), L"C:\\no such folder\\");
    EXPECT_EQ(editor->patch_count, 2);
    EXPECT_STREQ(editor->patch_paths[editor->patch_index], (folder.path + L"Bass.repatch").c_str());

    // A base name longer than the name box is cut to its 95 characters.
    const std::string longBase(120, 'n');
    editor->showPatchFile(
        (L"C:\\" + std::wstring(longBase.begin(), longBase.end()) + L".repatch").c_str());
    EXPECT_EQ(std::string(editor->program_name), longBase.substr(0, 95));
}
