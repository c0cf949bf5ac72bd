// SPDX-License-Identifier: MIT
#include "base/folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <fstream>

#include "tests/support/write_faults.h"

namespace rimok {
namespace {

using faults::ScratchFolder;

// Tests makeFolders by the modes it leaves on disk, read back through modeOf. That gives 0 for a
// path stat fails on, so a missing folder fails the S_ISDIR check.
mode_t modeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

TEST(MakeFolders, MakesEachMissingFolderForTheUserAlone) {
    const ScratchFolder dir;
    ASSERT_TRUE(makeFolders(dir / "a/b/c"));
    for (const char* folder : {"a", "a/b", "a/b/c"}) {
        EXPECT_TRUE(S_ISDIR(modeOf(dir / folder))) << folder;
        // 0077 covers the group and other bits; the owner's bits are left unchecked.
        EXPECT_EQ(modeOf(dir / folder) & 0077, 0u) << folder;
    }
    // Folders that are there already are no failure, and are left as they are.
    ::chmod((dir / "a").c_str(), 0755);
    EXPECT_TRUE(makeFolders(dir / "a/b/c"));
    EXPECT_EQ(modeOf(dir / "a") & 0777, 0755u);
}

TEST(MakeFolders, AFileInTheWayIsAFailureWithItsReason) {
    const ScratchFolder dir;
    std::ofstream(dir / "file") << "x";
    // Cleared first, so that an ENOTDIR seen below was not left by an earlier call.
    errno = 0;
    EXPECT_FALSE(makeFolders(dir / "file/below"));
    EXPECT_EQ(errno, ENOTDIR);
}

}  // namespace
}  // namespace rimok
