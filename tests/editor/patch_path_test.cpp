// Splitting patch paths and the bounded copies into the program bar's tables.
#include "editor/patch_path.h"

#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <string>

namespace {

// In each case the four expected parts, put end to end, give the path back unchanged: separators
// stay with the directory and the dot stays with the extension.
struct split_case_t {
    const wchar_t* path;
    const wchar_t* drive;
    const wchar_t* directory;
    const wchar_t* base_name;
    const wchar_t* extension;
};

} // namespace

TEST(PatchPath, SplitsIntoDriveDirectoryBaseNameAndExtension) {
    // Only a dot after the last separator starts an extension, and the last such dot wins. A
    // server path has no drive, so its leading backslashes belong to the directory. A name that is
    // nothing but an extension has an empty base name.
    const split_case_t cases[] = {
        {L"C:\\Patches\\My Lead.repatch", L"C:", L"\\Patches\\", L"My Lead", L".repatch"},
        {L"C:\\Patches\\My.Lead.repatch", L"C:", L"\\Patches\\", L"My.Lead", L".repatch"},
        {L"C:\\Patches.old\\Lead", L"C:", L"\\Patches.old\\", L"Lead", L""},
        {L"C:/a/b/Bass.REPATCH", L"C:", L"/a/b/", L"Bass", L".REPATCH"},
        {L"\\\\server\\share\\Bass.repatch", L"", L"\\\\server\\share\\", L"Bass", L".repatch"},
        {L"Bass.repatch", L"", L"", L"Bass", L".repatch"},
        {L"C:Bass.repatch", L"C:", L"", L"Bass", L".repatch"},
        {L"C:\\Patches\\.repatch", L"C:", L"\\Patches\\", L"", L".repatch"},
        {L"C:\\Patches\\", L"C:", L"\\Patches\\", L"", L""},
        {L"", L"", L"", L"", L""},
    };
    for (const split_case_t& c : cases) {
        const patch_path_parts_t parts = splitPatchPath(c.path);
        EXPECT_EQ(parts.drive, c.drive) << c.path;
        EXPECT_EQ(parts.directory, c.directory) << c.path;
        EXPECT_EQ(parts.base_name, c.base_name) << c.path;
        EXPECT_EQ(parts.extension, c.extension) << c.path;
    }
}

TEST(PatchPath, JoinFillsTheRoomOrLeavesItUntouched) {
    constexpr size_t kRoom = 8; // wide characters
    wchar_t room[kRoom];
    // Filling the room with a visible character first shows which places the join writes.
    std::wmemset(room, L'x', kRoom);
    ASSERT_TRUE(joinWithinRoom(room, kRoom, {L"C:", L"\\a\\"}));
    EXPECT_STREQ(room, L"C:\\a\\");
    // The rest of the room is cleared, not just the one place after the text.
    for (size_t i = 5; i < kRoom; ++i)
        EXPECT_EQ(room[i], L'\0') << i;

    // Seven characters and the terminator fill the room exactly, whatever
    // script they are in.
    ASSERT_TRUE(joinWithinRoom(room, kRoom, {L"abc", L"", L"\u0434\u65e5\U0001F3B9"}));
    // The last character takes two 16-bit units, so the text is 3 + 0 + 4 = 7 units. Comparing by
    // length rather than as a C string takes in the terminator.
    EXPECT_EQ(std::wstring(room, kRoom), std::wstring(L"abc\u0434\u65e5\U0001F3B9\0", kRoom));

    // One more does not fit: nothing is written.
    std::wmemset(room, L'x', kRoom);
    // Eight characters need nine places with the terminator.
    EXPECT_FALSE(joinWithinRoom(room, kRoom, {L"abcd", L"efgh"}));
    EXPECT_EQ(std::wstring(room, kRoom), std::wstring(kRoom, L'x'));
}

// Unlike the join, this copy shortens a text that is too long: six places keep five characters,
// "Long " with its space, and the terminator.
TEST(PatchPath, CutCopyKeepsTheTerminatorWithinTheRoom) {
    char room[6];
    std::memset(room, 'x', sizeof room);
    copyCutToRoom(room, sizeof room, "Lead");
    EXPECT_EQ(std::string(room, sizeof room), std::string("Lead\0\0", 6));
    copyCutToRoom(room, sizeof room, "Long Lead");
    EXPECT_EQ(std::string(room, sizeof room), std::string("Long \0", 6));
    // An empty text clears the whole room, so nothing of the longer name before it remains.
    copyCutToRoom(room, sizeof room, "");
    EXPECT_EQ(std::string(room, sizeof room), std::string(6, '\0'));
}
