// SPDX-License-Identifier: MIT
// Which folder is a portable copy's, against real folders, owners and links: the settings file beside
// the program is for a copy the user keeps in a folder of their own, never for an installed program.

#include "core/settings/settings_location.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "core/settings/settings.h"
#include "core/state/world.h"
#include "tests/support/write_faults.h"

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

// The settings file a program in `folder` uses, with the config folder under the test's root.
std::string settingsFor(const std::string& folder, const std::string& systemRoot) {
    World world;
    world.programPath = folder + "/rimok";
    world.configHome = systemRoot + "/home/me/.config";
    return settingsFileLocation(world, systemRoot);
}

// A folder of the user's own on PATH (~/.local/bin, ~/bin) holds programs, not settings: only a
// settings file the user put beside the program makes a portable copy of it.
TEST_F(PortableCopyFolder, OnlyASettingsFileOfTheUsersBesideTheProgramMakesAPortableCopy) {
    struct Case {
        const char* what;
        std::function<void(const std::string& file)> make;
        bool portable;
    };
    const std::string elsewhere = make("home/me/dotfiles") + "/RIMOK.INI";
    faults::writeFileBytes(elsewhere, "[RIMOK]\r\n");
    const Case cases[] = {
        {"nothing", [](const std::string&) {}, false},
        {"a settings file", [](const std::string& file) { faults::writeFileBytes(file, "[RIMOK]\r\n"); }, true},
        {"an empty file", [](const std::string& file) { faults::writeFileBytes(file, ""); }, true},
        {"a link to a file", [&](const std::string& file) { fs::create_symlink(elsewhere, file); }, true},
        {"a dangling link", [](const std::string& file) { fs::create_symlink(file + ".gone", file); }, false},
        {"a folder", [](const std::string& file) { fs::create_directory(file); }, false},
        {"a pipe", [](const std::string& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, false},
    };
    for (const char* where : {"home/me/.local/bin", "home/me/bin"}) {
        for (const auto& [what, makeFile, portable] : cases) {
            const std::string folder = make(std::string(where) + "/" + what);
            makeFile(folder + "/RIMOK.INI");
            EXPECT_EQ(settingsFor(folder, root.path()),
                      portable ? folder + "/RIMOK.INI" : root.path() + "/home/me/.config/rimok/RIMOK.INI")
                << where << ", " << what;
        }
    }
    // A settings file in a system folder still makes no portable copy.
    const std::string system = make("usr/local/bin");
    faults::writeFileBytes(system + "/RIMOK.INI", "[RIMOK]\r\n");
    EXPECT_EQ(settingsFor(system, root.path()), root.path() + "/home/me/.config/rimok/RIMOK.INI");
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

// In a folder of their own, the settings file and the name it is reached by must be the user's too:
// another user's file or link there makes no portable copy.
TEST_F(PortableCopyFolderOwner, TheSettingsFileMustBeTheUsersOwn) {
    const std::string theirs = make("home/nobody/rimok");
    ASSERT_EQ(::chown(theirs.c_str(), nobody, nogroup), 0);
    const std::string file = theirs + "/RIMOK.INI";
    const std::string rootsFile = make("home/shared") + "/RIMOK.INI";
    faults::writeFileBytes(rootsFile, "[RIMOK]\r\n");
    const auto asNobody = [&] {
        return faults::runAsUnprivileged([&] { return settingsFor(theirs, root.path()); });
    };
    const std::string config = root.path() + "/home/me/.config/rimok/RIMOK.INI";

    faults::writeFileBytes(file, "[RIMOK]\r\n");  // root's
    EXPECT_EQ(asNobody(), config) << "root's file in their folder";
    ASSERT_EQ(::lchown(file.c_str(), nobody, nogroup), 0);
    EXPECT_EQ(asNobody(), file) << "their own file";
    EXPECT_EQ(settingsFor(theirs, root.path()), config) << "root runs a copy in another user's folder";

    fs::remove(file);
    fs::create_symlink(rootsFile, file);
    ASSERT_EQ(::lchown(file.c_str(), nobody, nogroup), 0);
    EXPECT_EQ(asNobody(), config) << "their link to root's file";
    ASSERT_EQ(::chown(rootsFile.c_str(), nobody, nogroup), 0);
    EXPECT_EQ(asNobody(), file) << "their link to their file";
    ASSERT_EQ(::lchown(file.c_str(), 0, 0), 0);
    EXPECT_EQ(asNobody(), config) << "root's link to their file";
}

TEST_F(PortableCopyFolderOwner, ASystemFolderOfTheUsersOwnIsStillNone) {
    const std::string system = make("opt/rimok");
    ASSERT_EQ(::chown(system.c_str(), nobody, nogroup), 0);
    EXPECT_EQ(portableForNobody(system), "0");
}

}  // namespace
}  // namespace rimok
