// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>

#include "base/messages.h"
#include "core/dates/fixed_holidays.h"
#include "core/settings/settings_location.h"
#include "tests/core/settings_file_fixture.h"

namespace rimok {
namespace {

using faults::fileBytes;
using faults::namesIn;

using SettingsDefaults = SettingsRun;

TEST_F(SettingsDefaults, StartWithoutAFileHoldsTheDefaults) {
    start();
    EXPECT_FALSE(IniFileExists());
    EXPECT_EQ(Settings.TodayText, Text("96/01/15"));
    EXPECT_EQ(Settings.LastMakDate, Text());
    EXPECT_EQ(Settings.OrgPath, Text());
    EXPECT_EQ(Settings.PrntPos, ppRight);
    EXPECT_EQ(Settings.XSpace, 20);
    EXPECT_EQ(Settings.YSpace, 50);
    EXPECT_EQ(Settings.DayClar, 10);
    EXPECT_FALSE(Settings.NoToday);
    EXPECT_EQ(Settings.FntName.bytes(),
              "\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E");  // ＭＳ ゴシック
    EXPECT_EQ(Settings.FntSize, 14);
    EXPECT_EQ(Settings.FntStyl, fsBold);
    EXPECT_EQ(Settings.NorDayC, 0x00FFFFFF);
    EXPECT_EQ(Settings.SatDayC, 0x00FFFF00);
    EXPECT_EQ(Settings.SunDayC, 0x000000FF);
    EXPECT_EQ(Settings.HolDayC, 0x00FF00FF);
    EXPECT_EQ(Settings.TdyDayC, 0x0000FFFF);
    for (int m = 1; m <= 12; ++m) {
        EXPECT_EQ(FixHoliday[m], Text(kFixedHolidays[m])) << m;
        EXPECT_EQ(AddHoliday[m], Text()) << m;
    }
}

TEST_F(SettingsDefaults, ResetDayColorsRestoresTheColoursOnly) {
    start();
    Settings.PrntPos = ppTop;
    Settings.FntName = Text("IPAGothic");
    Settings.FntSize = 30;
    Settings.NorDayC = Settings.SatDayC = Settings.SunDayC = Settings.HolDayC = Settings.TdyDayC = 0x123456;
    ResetDayColors();
    EXPECT_EQ(Settings.NorDayC, 0x00FFFFFF);
    EXPECT_EQ(Settings.SatDayC, 0x00FFFF00);
    EXPECT_EQ(Settings.SunDayC, 0x000000FF);
    EXPECT_EQ(Settings.HolDayC, 0x00FF00FF);
    EXPECT_EQ(Settings.TdyDayC, 0x0000FFFF);
    EXPECT_EQ(Settings.PrntPos, ppTop);
    EXPECT_EQ(Settings.FntName, Text("IPAGothic"));
    EXPECT_EQ(Settings.FntSize, 30);
}

// 表 is 0x95 0x5C in code page 932: its second byte is a backslash, which must not end the folder.
TEST_F(SettingsDefaults, SettingsFileInAFolderWhoseNameEndsIn0x5CTrailByte) {
    programFolder = folder / "壁紙表";
    std::filesystem::create_directory(programFolder);
    faults::writeFileBytes(programFolder + "/" + kIniFileName, "");
    startWithoutFile();
    const std::string expected = cp932Literal(programFolder + "/").bytes() + kIniFileName;
    ASSERT_NE(expected.find("\x95\x5C/"), std::string::npos);
    EXPECT_EQ(Settings.IniPath.bytes(), expected);
    EXPECT_EQ(folderPartLength(Settings.IniPath.view()), expected.size() - 9);
    EXPECT_EQ(iniPathOnDisk(), programFolder + "/" + kIniFileName);

    Settings.XSpace = 77;
    ASSERT_EQ(save(), "saved");
    EXPECT_EQ(namesIn(programFolder), std::set<std::string>{kIniFileName});
    start();
    EXPECT_EQ(Settings.XSpace, 77);
}

TEST_F(SettingsDefaults, EnvironmentNamesTheFileItself) {
    iniOverride = folder / "elsewhere/mine.ini";
    startWithoutFile();
    EXPECT_EQ(Settings.IniPath, Text(iniOverride));
    ASSERT_EQ(save(), "saved");
    EXPECT_NE(fileBytes(iniOverride), "<missing>");
    EXPECT_FALSE(std::filesystem::exists(folder / kIniFileName));
}

// Run as a user who cannot write the program's folder, as for a program installed system-wide.
class SettingsLocation : public SettingsRun {
  protected:
    void SetUp() override {
        programFolder = folder / "bin";
        std::filesystem::create_directory(programFolder);
        std::filesystem::create_directory(configHome);
        ::chmod(configHome.c_str(), 0777);
    }

    // IniPath and the result of a save, as that user sees them.
    std::string startAndSaveUnprivileged() {
        return faults::runAsUnprivileged([this] {
            startWithoutFile();
            const std::string path = iniPathOnDisk();
            return path + " " + save();
        });
    }
};

TEST_F(SettingsLocation, UnwritableProgramFolderFallsBackToTheConfigFolder) {
    const std::string fallback = configHome + "/rimok/" + kIniFileName;
    EXPECT_EQ(startAndSaveUnprivileged(), fallback + " saved");
    EXPECT_NE(fileBytes(fallback), "<missing>");
    struct stat st {};
    ASSERT_EQ(::stat((configHome + "/rimok").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(namesIn(programFolder).empty());
}

// A file another user left beside an installed program (root's, say) is never read, and never
// stands in the way of the user's own.
TEST_F(SettingsLocation, AFileBesideTheProgramInAnotherUsersFolderIsNeverRead) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to leave a file that another user then meets";
    }
    const std::string beside = programFolder + "/" + kIniFileName;
    faults::writeFileBytes(beside, "[RIMOK]\r\nPRNTPOS=3\r\n");
    ::chmod(beside.c_str(), 0666);
    ::chmod(programFolder.c_str(), 0777);  // even a folder that anyone can write
    const std::string fallback = configHome + "/rimok/" + kIniFileName;
    EXPECT_EQ(faults::runAsUnprivileged([this] {
                  start();
                  return iniPathOnDisk() + " " + std::to_string(Settings.PrntPos) + " " + save();
              }),
              fallback + " " + std::to_string(ppRight) + " saved");
    EXPECT_EQ(fileBytes(beside), "[RIMOK]\r\nPRNTPOS=3\r\n");
    EXPECT_NE(fileBytes(fallback), "<missing>");
}

TEST_F(SettingsLocation, AFolderOfTheUsersOwnHoldsTheFileTheyPutThere) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to give the folder to another user";
    }
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    ASSERT_EQ(::chown(programFolder.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    const std::string beside = programFolder + "/" + kIniFileName;
    faults::writeFileBytes(beside, "");
    ASSERT_EQ(::chown(beside.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    EXPECT_EQ(startAndSaveUnprivileged(), beside + " saved");
    EXPECT_FALSE(std::filesystem::exists(configHome + "/rimok"));
}

// Root can write the system's folders; its settings still go to its own config folder, where no other
// user's program finds them.
TEST_F(SettingsDefaults, AnInstalledProgramKeepsItsSettingsInTheConfigFolder) {
    World world;
    world.programPath = "/usr/bin/rimok";
    world.configHome = configHome;
    EXPECT_EQ(settingsFileLocation(world), configHome + "/rimok/" + kIniFileName);
    world.iniOverride = folder / "mine.ini";
    EXPECT_EQ(settingsFileLocation(world), folder / "mine.ini") << "RIMOK_INI still wins";
}

// A path that IniPath cannot hold is never cut: the file is not read, and a save names the path.
TEST_F(SettingsDefaults, UnusablePathIsRefusedWhereItIsUsed) {
    struct Case {
        std::string file;
        const char* message;
    };
    // The wave dash would come back as a full-width tilde: a file in another folder.
    const Case cases[] = {{folder / (std::string(250, 'd') + "/" + kIniFileName), msg::kPathTooLong},
                          {folder / "\xF0\x9F\x98\x80.ini", msg::kPathNotCp932},
                          {folder / "波〜/RIMOK.INI", msg::kPathNotCp932}};
    for (const auto& [file, message] : cases) {
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        faults::writeFileBytes(file, "[RIMOK]\r\nPRNTPOS=3\r\n");
        iniOverride = file;
        start();
        EXPECT_EQ(Settings.IniPath, Text());
        EXPECT_FALSE(IniFileExists());
        LoadSettings();
        EXPECT_EQ(Settings.PrntPos, ppRight);
        EXPECT_EQ(save(), formatMessage(message, file));
        EXPECT_EQ(fileBytes(file), "[RIMOK]\r\nPRNTPOS=3\r\n");
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "波～"));
}

}  // namespace
}  // namespace rimok
