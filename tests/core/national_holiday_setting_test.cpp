// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "core/dates/fixed_holidays.h"
#include "core/dates/holidays.h"
#include "core/maker/strip.h"
#include "tests/core/settings_file_fixture.h"
#include "tests/core/strip_test_support.h"

namespace rimok {
namespace {

using faults::fileBytes;
using faults::writeFileBytes;
using testing::ProgramStartedOn;
using namespace std::string_literals;

// What the holiday dialog's check box does: the choice, then the fixed lists anew.
void chooseNationalHolidays(bool on) {
    Settings.NatHoldy = on;
    SetFixHoliday();
}

// ---- The strip with the choice on -------------------------------------------------------------------

TEST(NationalHolidayStrip, DecemberOf2026HasNoHoliday) {
    ProgramStartedOn started({2026, 12, 20});
    chooseNationalHolidays(true);
    EXPECT_EQ(FixHoliday[12], Text());
    started.drawStrip();
    const auto& drawn = started.canvas.drawn;
    ASSERT_EQ(drawn.size(), 31u);
    for (const auto& day : drawn) {
        EXPECT_NE(day.colour, Settings.HolDayC) << day.text;
    }
    EXPECT_EQ(drawn[22].colour, Settings.NorDayC);  // the 23rd, a Wednesday
}

TEST(NationalHolidayStrip, SeptemberOf2026ShowsTheThreeDaysOff) {
    ProgramStartedOn started({2026, 9, 20});
    chooseNationalHolidays(true);
    EXPECT_EQ(FixHoliday[9], Text("21 22 23 "));
    started.drawStrip();
    const auto& drawn = started.canvas.drawn;
    ASSERT_EQ(drawn.size(), 30u);
    for (int day : {21, 22, 23}) {
        EXPECT_EQ(drawn[day - 1].colour, Settings.HolDayC) << day;
    }
    EXPECT_EQ(drawn[19].colour, Settings.TdyDayC);  // today, a Sunday
    EXPECT_EQ(drawn[26].colour, Settings.SunDayC);  // the 27th
    EXPECT_EQ(drawn[14].colour, Settings.NorDayC);  // the 15th, a holiday of the built-in table
    EXPECT_EQ(drawn[25].colour, Settings.SatDayC);  // the 26th
}

TEST(NationalHolidayStrip, SubstituteDayAndAddedDaysCount) {
    ProgramStartedOn started({2027, 3, 10});
    chooseNationalHolidays(true);
    // The equinox falls on Sunday the 21st; Monday is the day off.
    EXPECT_TRUE(IsHoliday(21));
    EXPECT_TRUE(IsHoliday(22));
    EXPECT_FALSE(IsHoliday(20));
    AddHoliday[3] = Text("20");
    EXPECT_TRUE(IsHoliday(20));
    started.drawStrip();
    const auto& drawn = started.canvas.drawn;
    ASSERT_EQ(drawn.size(), 31u);
    EXPECT_EQ(drawn[20].colour, Settings.SunDayC);
    EXPECT_EQ(drawn[21].colour, Settings.HolDayC);
}

TEST(NationalHolidayStrip, TurningTheChoiceOffBringsBackTheBuiltInTable) {
    ProgramStartedOn started({2026, 12, 20});
    chooseNationalHolidays(true);
    chooseNationalHolidays(false);
    EXPECT_EQ(FixHoliday[12], Text("23 "));
    EXPECT_EQ(FixHoliday[9], Text("15 23 "));
    EXPECT_TRUE(IsHoliday(23));
}

// The year comes from today's date text, whose year has two or four digits after the short date form.
TEST(NationalHolidayStrip, YearOfTodaysTextInEveryForm) {
    const struct {
        const char* form;
        const char* separator;
    } forms[] = {{"yy/MM/dd", "/"}, {"yyyy/MM/dd", "/"}, {"dd.MM.yy", "."}, {"M/d/yyyy", "/"}};
    for (const auto& f : forms) {
        ProgramStartedOn started({2027, 3, 10}, f.form, f.separator);
        EXPECT_EQ(CurrentYear(), 2027) << f.form;
        chooseNationalHolidays(true);
        EXPECT_EQ(FixHoliday[3], Text("21 22 ")) << f.form;
    }
}

// ---- The choice in the settings file ----------------------------------------------------------------

using NationalHolidayKey = SettingsRun;

constexpr LocalDate k20Sep2026{2026, 9, 20};

TEST_F(NationalHolidayKey, NeverChosenTheFileKeepsExactlyItsKeys) {
    // A new file, and one written before the choice existed, with a comment and a key of its own.
    startWithoutFile(k20Sep2026);
    ASSERT_EQ(save(), "saved");
    EXPECT_EQ(fileBytes(iniFile()).find("NATHOLDY"), std::string::npos);
    const std::string old = "; mine\r\n[RIMOK]\r\nPRNTPOS=2\r\nOWN=1\r\nHOLDY05=6\r\n";
    writeFileBytes(iniFile(), old);
    start(k20Sep2026);
    EXPECT_FALSE(Settings.NatHoldy);
    EXPECT_EQ(FixHoliday[9], Text("15 23 "));
    ASSERT_EQ(save(), "saved");
    EXPECT_EQ(fileBytes(iniFile()).find("NATHOLDY"), std::string::npos);
}

TEST_F(NationalHolidayKey, ChosenItIsWrittenLastAndReadBack) {
    startWithoutFile(k20Sep2026);
    chooseNationalHolidays(true);
    ASSERT_EQ(save(), "saved");
    const std::string file = fileBytes(iniPathOnDisk());
    const std::string tail = "\r\nHOLDY12=\r\nNATHOLDY=1\r\n";
    EXPECT_EQ(file.substr(file.size() - tail.size()), tail);

    start(k20Sep2026);
    EXPECT_TRUE(Settings.NatHoldy);
    EXPECT_EQ(FixHoliday[9], Text("21 22 23 "));
    EXPECT_EQ(FixHoliday[12], Text());
    // The lists are this year's: a start in another year brings that year's.
    start({2027, 3, 10});
    EXPECT_EQ(FixHoliday[3], Text("21 22 "));
    EXPECT_EQ(FixHoliday[9], Text("20 23 "));
}

TEST_F(NationalHolidayKey, OnceInTheFileItStaysWhenTurnedOff) {
    startWithoutFile(k20Sep2026);
    chooseNationalHolidays(true);
    ASSERT_EQ(save(), "saved");
    start(k20Sep2026);
    chooseNationalHolidays(false);
    ASSERT_EQ(save(), "saved");
    const std::string file = fileBytes(iniPathOnDisk());
    EXPECT_NE(file.find("\r\nNATHOLDY=0\r\n"), std::string::npos);
    EXPECT_EQ(file.find("NATHOLDY=1"), std::string::npos);
    start(k20Sep2026);
    EXPECT_FALSE(Settings.NatHoldy);
    EXPECT_EQ(FixHoliday[9], Text("15 23 "));
}

TEST_F(NationalHolidayKey, ValuesReadAsABoolean) {
    const struct {
        const char* value;
        bool on;
    } cases[] = {{"1", true}, {"2", true},    {"0x1", true}, {" -1", true}, {"0", false},
                 {"", false}, {"yes", false}, {"1 ", false}, {"$", false}};
    for (const auto& c : cases) {
        writeFileBytes(iniFile(), "[RIMOK]\r\nNORDAYC=clRed\r\nNATHOLDY="s + c.value + "\r\nHOLDY02=8\r\n");
        start(k20Sep2026);
        EXPECT_EQ(Settings.NatHoldy, c.on) << '"' << c.value << '"';
        EXPECT_EQ(FixHoliday[9], Text(c.on ? "21 22 23 " : "15 23 ")) << '"' << c.value << '"';
        // A value that is no boolean stops nothing.
        EXPECT_EQ(Settings.NorDayC, 0x000000FF);
        EXPECT_EQ(AddHoliday[2], Text("8"));
    }
}

}  // namespace
}  // namespace rimok
