// SPDX-License-Identifier: MIT
// The other monitors' pictures: where they go, and the set as the installing program receives it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/maker/monitor_pictures.h"
#include "core/state/world.h"

namespace rimok {
namespace {

// Checks that a monitor's name becomes a plain file name in the program's data folder, and that a
// set of pictures survives being turned into string arguments and parsed again. The parser returns
// an optional, which keeps a malformed list apart from an empty one. A stub desktop then shows
// which picture of a set the installer's default picks.
TEST(MonitorPicturePath, KeepsEveryNameInsideTheFolder) {
    World world;
    world.dataHome = "/home/u/.local/share";
    StartUp(world);
    // Dots, slashes and blanks each become an underscore, counted by byte: the seven characters of
    // ../../. give seven, and 表示, six bytes in UTF-8, gives six.
    const struct {
        const char* name;
        const char* file;
    } cases[] = {
        {"DP-1", "monitor-DP-1.bmp"},   {"HDMI-A-1", "monitor-HDMI-A-1.bmp"},
        {"", "monitor-screen.bmp"},     {"../../.bashrc", "monitor-_______bashrc.bmp"},
        {"a/b c", "monitor-a_b_c.bmp"}, {"表示", "monitor-______.bmp"},
    };
    for (const auto& c : cases) {
        Monitor monitor;
        monitor.name = c.name;
        EXPECT_EQ(MonitorPicturePath(monitor), std::string("/home/u/.local/share/rimok/") + c.file) << c.name;
    }
}

TEST(MonitorPictureArguments, ComeBackAsTheyWent) {
    // Sorted neither by name nor by position, and with a negative y, so a reordering or a lost
    // sign would show.
    const std::vector<MonitorPicture> pictures = {
        {{"DUMMY1", false, 1920, 0, 2560, 1440, 1}, "/p/RIMOK00.BMP", true},
        {{"DUMMY0", false, 0, -360, 1920, 1080, 1}, "/d/monitor-DUMMY0.bmp", false},
    };
    const auto back = MonitorPicturesOf(MonitorPictureArguments(pictures));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ((*back)[i].monitor.name, pictures[i].monitor.name);
        EXPECT_EQ((*back)[i].monitor.x, pictures[i].monitor.x);
        EXPECT_EQ((*back)[i].monitor.y, pictures[i].monitor.y);
        EXPECT_EQ((*back)[i].monitor.width, pictures[i].monitor.width);
        EXPECT_EQ((*back)[i].monitor.height, pictures[i].monitor.height);
        EXPECT_EQ((*back)[i].path, pictures[i].path);
        EXPECT_EQ((*back)[i].strip, pictures[i].strip);
    }
    // No arguments at all is a valid set, not a refusal.
    EXPECT_TRUE(MonitorPicturesOf({}));
}

TEST(MonitorPictureArguments, AnythingElseIsRefused) {
    // Each row breaks the eight-argument form in one place: no path, another switch, a flag of 2,
    // a letter for x, zero width, negative height, a blank after a number, a width beyond 32 bits.
    const std::vector<std::vector<std::string>> wrong = {
        {"--monitor", "1", "DP-1", "0", "0", "1920", "1080"},
        {"--screen", "1", "DP-1", "0", "0", "1920", "1080", "/p"},
        {"--monitor", "2", "DP-1", "0", "0", "1920", "1080", "/p"},
        {"--monitor", "1", "DP-1", "x", "0", "1920", "1080", "/p"},
        {"--monitor", "1", "DP-1", "0", "0", "0", "1080", "/p"},
        {"--monitor", "1", "DP-1", "0", "0", "1920", "-1", "/p"},
        {"--monitor", "1", "DP-1", "0", "0", "1920", "1080 ", "/p"},
        {"--monitor", "1", "DP-1", "0", "0", "99999999999", "1080", "/p"},
    };
    for (const auto& arguments : wrong) {
        EXPECT_FALSE(MonitorPicturesOf(arguments)) << ::testing::PrintToString(arguments);
    }
}

// A desktop that shows one picture for all its monitors gets the strip's.
TEST(InstallWallpapers, ByDefaultTheStripsPicture) {
    struct OnePicture : WallpaperInstaller {
        std::string installed;
        InstallResult installWallpaper(const std::string& path) override {
            installed = path;
            return {InstallStatus::Applied, {}};
        }
    } installer;
    // The strip's picture comes second, so taking the first would fail.
    EXPECT_TRUE(installer.installWallpapers({{{}, "/d/monitor-A.bmp", false}, {{}, "/p/RIMOK00.BMP", true}})
                    .applied());
    EXPECT_EQ(installer.installed, "/p/RIMOK00.BMP");
    // With no picture marked as the strip's, the default has none to install.
    EXPECT_FALSE(installer.installWallpapers({{{}, "/d/monitor-A.bmp", false}}).applied());
}

}  // namespace
}  // namespace rimok
