// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "core/settings/settings.h"
#include "core/settings/settings_file.h"
#include "core/state/world.h"
#include "tests/support/error_message.h"
#include "tests/support/write_faults.h"

namespace rimok {
namespace {

using rimok::testing::messageOf;

// One row of the table: an empty message means the path must be accepted, otherwise it is the
// exact error text expected.
struct PathCase {
    const char* label;
    std::string path;
    std::string message;  // empty: taken
    // googletest finds this by argument-dependent lookup and prints the label in place of the raw
    // bytes of the struct.
    friend void PrintTo(const PathCase& c, std::ostream* os) { *os << c.label; }
};

class StorablePathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(StorablePathTest, TakesWhatTheSettingsFileCarriesBackAndRefusesTheRest) {
    const PathCase& c = GetParam();
    const std::string message = messageOf([&] { StorablePath(c.path); });
    if (c.message.empty()) {
        EXPECT_EQ(message, "(no error)");
        // Acceptance alone is not enough: converting back to UTF-8 must give the same bytes, so a
        // silently replaced character fails here.
        EXPECT_EQ(toUtf8(StorablePath(c.path)), c.path);
    } else {
        EXPECT_EQ(message, c.message);
    }
}

// 1 + 250 + 4 = 255 bytes, the longest path taken; one more "x" makes 256 and is refused.
const std::string k255 = "/" + std::string(250, 'a') + ".BMP";

// The labels become test names, so they must be unique and purely alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Paths, StorablePathTest,
    ::testing::Values(
        PathCase{"Plain", "/home/u/SEA.BMP", ""}, PathCase{"Japanese", "/home/u/壁紙/海.bmp", ""},
        PathCase{"Exactly255Bytes", k255, ""},
        PathCase{"TooLong", k255 + "x", "パス " + k255 + "x は 255 バイトを超えるので使えません"},
        PathCase{"NoCp932Form", "/home/u/\U0001F600.BMP",
                 "パス /home/u/\U0001F600.BMP にはシフトJISで書けない文字があるので使えません"},
        // A line break would end the value in the settings file and the path would come back cut.
        PathCase{"LineFeed", "/home/u/a\nb.BMP", "パス /home/u/a\nb.BMP には改行があるので使えません"},
        PathCase{"CarriageReturn", "/home/u/a\rb.BMP", "パス /home/u/a\rb.BMP には改行があるので使えません"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(StorablePath, RoundTripsThroughTheSettingsFile) {
    faults::ScratchFolder dir;
    World world;
    world.iniOverride = dir.path() + "/RIMOK.INI";
    StartUp(world);
    InitDefaults();
    // Spaces inside the names must survive, as must 表, whose second Shift-JIS byte is 0x5C, the
    // backslash.
    Settings.OrgPath = StorablePath("/home/u/壁紙 の 表/海 .BMP");
    SaveSettings();
    // Copied before the reload, because LoadSettings fills the same global Settings.
    const Text chosen = Settings.OrgPath;
    StartUp(world);
    InitDefaults();
    LoadSettings();
    EXPECT_EQ(Settings.OrgPath, chosen);
}

}  // namespace
}  // namespace rimok
