// Splitting patch paths and the bounded copies into the program bar's tables.
#include "editor/patch_path.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct split_case_t {
    const char* path;
    const char* drive;
    const char* directory;
    const char* base_name;
    const char* extension;
};

} // namespace

TEST(PatchPath, SplitsIntoDriveDirectoryBaseNameAndExtension) {
    const split_case_t cases[] = {
        {"C:\\Patches\\My Lead.repatch", "C:", "\\Patches\\", "My Lead", ".repatch"},
        {"C:\\Patches\\My.Lead.repatch", "C:", "\\Patches\\", "My.Lead", ".repatch"},
        {"C:\\Patches.old\\Lead", "C:", "\\Patches.old\\", "Lead", ""},
        {"C:/a/b/Bass.REPATCH", "C:", "/a/b/", "Bass", ".REPATCH"},
        {"\\\\server\\share\\Bass.repatch", "", "\\\\server\\share\\", "Bass", ".repatch"},
        {"Bass.repatch", "", "", "Bass", ".repatch"},
        {"C:Bass.repatch", "C:", "", "Bass", ".repatch"},
        {"C:\\Patches\\.repatch", "C:", "\\Patches\\", "", ".repatch"},
        {"C:\\Patches\\", "C:", "\\Patches\\", "", ""},
        {"", "", "", "", ""},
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
    char room[8];
    std::memset(room, 'x', sizeof room);
    ASSERT_TRUE(joinWithinRoom(room, sizeof room, {"C:", "\\a\\"}));
    EXPECT_STREQ(room, "C:\\a\\");
    for (size_t i = 5; i < sizeof room; ++i)
        EXPECT_EQ(room[i], '\0') << i;

    // Seven characters and the terminator fill the room exactly.
    ASSERT_TRUE(joinWithinRoom(room, sizeof room, {"abc", "", "defg"}));
    EXPECT_EQ(std::string(room, sizeof room), std::string("abcdefg\0", 8));

    // One more does not fit: nothing is written.
    std::memset(room, 'x', sizeof room);
    EXPECT_FALSE(joinWithinRoom(room, sizeof room, {"abcd", "efgh"}));
    EXPECT_EQ(std::string(room, sizeof room), std::string(8, 'x'));
}

TEST(PatchPath, CutCopyKeepsTheTerminatorWithinTheRoom) {
    char room[6];
    std::memset(room, 'x', sizeof room);
    copyCutToRoom(room, sizeof room, "Lead");
    EXPECT_EQ(std::string(room, sizeof room), std::string("Lead\0\0", 6));
    copyCutToRoom(room, sizeof room, "Long Lead");
    EXPECT_EQ(std::string(room, sizeof room), std::string("Long \0", 6));
    copyCutToRoom(room, sizeof room, "");
    EXPECT_EQ(std::string(room, sizeof room), std::string(6, '\0'));
}
