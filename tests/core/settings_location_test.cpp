// SPDX-License-Identifier: MIT
// Which folder is a portable copy's, against real folders, owners and links: the settings file beside
// the program is for a copy the user keeps in a folder of their own, never for an installed program.

#include "core/settings/settings_location.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "write_faults.h"

namespace rimok {
namespace {

namespace fs = std::filesystem;

// A folder tree standing for the whole file system, so that its /usr and /opt can be ours to make.
class PortableCopyFolder : public testing::Test {
  protected:
    std::string make(const std::string& relative) {
        const std::string path = root.path() + "/" + relative;
        fs::create_directories(path);
        return path;
    }
    faults::ScratchFolder root;
};

TEST_F(PortableCopyFolder, AFolderOfOurOwnOutsideTheSystemFoldersIsOne) {
    struct Case {
        const char* folder;
        bool portable;
    };
    // Every folder here is ours and writable: only where it lies decides.
    const Case cases[] = {
        {"home/me/rimok", true},
        {"home/me/usr/bin", true},
        {"usrlocal/bin", true},
        {"media/stick/rimok", true},
        {"usr/bin", false},
        {"usr/local/bin", false},
        {"usr", false},
        {"bin", false},
        {"sbin", false},
        {"lib", false},
        {"lib64/rimok", false},
        {"libx32", false},
        {"opt/rimok", false},
        {"snap/rimok/12/bin", false},
        {"nix/store/abc-rimok/bin", false},
    };
    for (const auto& [folder, portable] : cases) {
        EXPECT_EQ(isPortableCopyFolder(make(folder), root.path()), portable) << folder;
        EXPECT_EQ(isPortableCopyFolder(make(folder) + "/", root.path()), portable) << folder << "/";
    }
}

TEST_F(PortableCopyFolder, LinksAreFollowedToWhereTheFolderReallyIs) {
    const std::string system = make("usr/bin");
    const std::string own = make("home/me/rimok");
    make("home/me/links");
    make("opt");
    fs::create_directory_symlink(system, root.path() + "/home/me/links/tosystem");
    fs::create_directory_symlink(own, root.path() + "/opt/toown");
    EXPECT_FALSE(isPortableCopyFolder(root.path() + "/home/me/links/tosystem", root.path()));
    EXPECT_TRUE(isPortableCopyFolder(root.path() + "/opt/toown", root.path()));
    // The root itself reached through a link is still the root.
    fs::create_directory_symlink(root.path(), root.path() + "/home/me/links/root");
    EXPECT_FALSE(isPortableCopyFolder(system, root.path() + "/home/me/links/root"));
}

TEST_F(PortableCopyFolder, AMissingFolderOrAFileIsNone) {
    EXPECT_FALSE(isPortableCopyFolder(root.path() + "/gone", root.path()));
    faults::writeFileBytes(root.path() + "/plain", "x");
    EXPECT_FALSE(isPortableCopyFolder(root.path() + "/plain", root.path()));
}

TEST(PortableCopyFolderOnThisSystem, TheRealSystemFoldersAreNone) {
    for (const char* folder : {"/usr/bin", "/bin", "/usr/lib", "/sbin"}) {
        EXPECT_FALSE(isPortableCopyFolder(folder)) << folder;
    }
    faults::ScratchFolder own;
    EXPECT_TRUE(isPortableCopyFolder(own.path()));
}

// Ownership and write permission, as root gives a folder away and as an ordinary user meets them.
class PortableCopyFolderOwner : public PortableCopyFolder {
  protected:
    void SetUp() override {
        if (::geteuid() != 0) {
            GTEST_SKIP() << "needs root to give folders to another user";
        }
        const passwd* user = ::getpwnam("nobody");
        ASSERT_NE(user, nullptr);
        nobody = user->pw_uid;
        nogroup = user->pw_gid;
    }
    // As nobody: "1" when `folder` is a portable copy's for that user.
    std::string portableForNobody(const std::string& folder) {
        return faults::runAsUnprivileged(
            [&] { return std::string(isPortableCopyFolder(folder, root.path()) ? "1" : "0"); });
    }
    uid_t nobody = 0;
    gid_t nogroup = 0;
};

TEST_F(PortableCopyFolderOwner, OnlyAFolderOwnedByTheUserAndWritableByThemIsOne) {
    const std::string roots = make("home/shared/rimok");  // root's, 0755
    const std::string open = make("home/open/rimok");     // root's, writable by all
    ::chmod(open.c_str(), 0777);
    const std::string theirs = make("home/nobody/rimok");
    ASSERT_EQ(::chown(theirs.c_str(), nobody, nogroup), 0);
    const std::string theirsLocked = make("home/nobody/locked");
    ASSERT_EQ(::chown(theirsLocked.c_str(), nobody, nogroup), 0);
    ::chmod(theirsLocked.c_str(), 0555);

    EXPECT_EQ(portableForNobody(roots), "0") << "another user's folder";
    EXPECT_EQ(portableForNobody(open), "0") << "writable, but another user's";
    EXPECT_EQ(portableForNobody(theirs), "1");
    EXPECT_EQ(portableForNobody(theirsLocked), "0") << "their own, but not writable";
    // And root, who can write anywhere, does not take a folder of another user's.
    EXPECT_FALSE(isPortableCopyFolder(theirs, root.path()));
    EXPECT_TRUE(isPortableCopyFolder(roots, root.path()));
}

TEST_F(PortableCopyFolderOwner, ASystemFolderOfTheUsersOwnIsStillNone) {
    const std::string system = make("opt/rimok");
    ASSERT_EQ(::chown(system.c_str(), nobody, nogroup), 0);
    EXPECT_EQ(portableForNobody(system), "0");
}

}  // namespace
}  // namespace rimok
