// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "base/messages.h"
#include "tests/core/settings_file_fixture.h"
#include "tests/support/printable.h"

namespace rimok {
namespace {

using faults::fileBytes;
using faults::namesIn;
using faults::writeFileBytes;
using namespace std::string_literals;

std::string holidayLines(const std::array<std::string, 13>& lists) {
    std::string out;
    for (int m = 1; m <= 12; ++m) {
        out += "HOLDY" + std::string(m < 10 ? "0" : "") + std::to_string(m) + "=" + lists[m] + "\r\n";
    }
    return out;
}

using SettingsFile = SettingsRun;

TEST_F(SettingsFile, DefaultSettingsWriteThisExactFile) {
    startWithoutFile();
    ASSERT_EQ(save(), "saved");
    EXPECT_EQ(fileBytes(iniPathOnDisk()),
              "[RIMOK]\r\nPRNTPOS=1\r\nY_SPACE=50\r\nX_SPACE=20\r\nDAYCLAR=10\r\nFNTSIZE=14\r\n"
              "FNTNAME=" +
                  cp932Literal("ＭＳ ゴシック").bytes() +
                  "\r\nORGPATH=\r\nMAKDATE=96/01/15\r\nNORDAYC=clWhite\r\nSATDAYC=clAqua\r\n"
                  "SUNDAYC=clRed\r\nHOLDAYC=clFuchsia\r\nTDYDAYC=clYellow\r\nNOTODAY=0\r\n"
                  "FNTSTYL=1\r\n" +
                  holidayLines({}));
}

// Every field away from its default, unnamed and system colours, texts that a trimming or unquoting
// profile would change, and a holiday list with a leading blank.
void chooseEverything() {
    Settings.PrntPos = ppBottom;
    Settings.XSpace = -5;
    Settings.YSpace = 400;
    Settings.DayClar = 30;
    Settings.FntName = Text("IPAGothic ");
    Settings.FntSize = 72;
    Settings.FntStyl = fsItalic | fsUnderline | fsStrikeOut;
    Settings.OrgPath = Text(cp932Literal("/home/u/表/\"sea\" = 1.bmp"));
    Settings.NorDayC = 0x0080FFFF;
    Settings.SatDayC = 0x00C0C0C0;
    Settings.SunDayC = -5;
    Settings.HolDayC = 0x02FFFFFF;
    Settings.TdyDayC = 0;
    for (int m = 1; m <= 12; ++m) {
        AddHoliday[m] = Text(std::to_string(m) + " " + std::to_string(m + 10));
    }
    AddHoliday[3] = Text(" 7");
    AddHoliday[12] = Text(std::string(255, '9'));
    Settings.NoToday = true;
}

TEST_F(SettingsFile, NextStartRestoresEveryField) {
    startWithoutFile({1996, 1, 15});
    chooseEverything();
    const SettingsRecord saved = Settings;
    const MonthLists savedLists = AddHoliday;
    ASSERT_EQ(save(), "saved");

    start({1996, 2, 1});
    SettingsRecord expected = saved;
    expected.TodayText = Text("96/02/01");
    expected.LastMakDate = Text("96/01/15");
    EXPECT_EQ(Settings.PrntPos, expected.PrntPos);
    EXPECT_EQ(Settings.XSpace, expected.XSpace);
    EXPECT_EQ(Settings.YSpace, expected.YSpace);
    EXPECT_EQ(Settings.DayClar, expected.DayClar);
    EXPECT_EQ(Settings.NoToday, expected.NoToday);
    EXPECT_EQ(Settings.FntName, expected.FntName);
    EXPECT_EQ(Settings.FntSize, expected.FntSize);
    EXPECT_EQ(Settings.FntStyl, expected.FntStyl);
    EXPECT_EQ(Settings.OrgPath, expected.OrgPath);
    EXPECT_EQ(Settings.NorDayC, expected.NorDayC);
    EXPECT_EQ(Settings.SatDayC, expected.SatDayC);
    EXPECT_EQ(Settings.SunDayC, expected.SunDayC);
    EXPECT_EQ(Settings.HolDayC, expected.HolDayC);
    EXPECT_EQ(Settings.TdyDayC, expected.TdyDayC);
    EXPECT_EQ(Settings.TodayText, expected.TodayText);
    EXPECT_EQ(Settings.LastMakDate, expected.LastMakDate);
    EXPECT_EQ(AddHoliday, savedLists);
    const std::string file = fileBytes(iniPathOnDisk());
    for (const char* line :
         {"NORDAYC=$0080FFFF\r\n", "SATDAYC=clSilver\r\n", "SUNDAYC=clMenu\r\n", "HOLDAYC=$02FFFFFF\r\n",
          "TDYDAYC=clBlack\r\n", "NOTODAY=1\r\n", "FNTSTYL=14\r\n", "X_SPACE=-5\r\n", "HOLDY03= 7\r\n"}) {
        EXPECT_NE(file.find(line), std::string::npos) << line;
    }
}

// LastMakDate is what the file held at start; a save during the run does not change it.
TEST_F(SettingsFile, SavingKeepsLastMakDate) {
    startWithoutFile({1996, 1, 14});
    ASSERT_EQ(save(), "saved");
    start({1996, 1, 15});
    ASSERT_EQ(save(), "saved");
    EXPECT_EQ(Settings.LastMakDate, Text("96/01/14"));
    start({1996, 1, 15});
    EXPECT_EQ(Settings.LastMakDate, Text("96/01/15"));
}

struct ColourCase {
    Colour value;
    const char* text;
};

// Every entry of the colour-name table, both ways.
constexpr ColourCase kNamedColours[] = {
    {0x00000000, "clBlack"},   {0x00000080, "clMaroon"},  {0x00008000, "clGreen"},
    {0x00008080, "clOlive"},   {0x00800000, "clNavy"},    {0x00800080, "clPurple"},
    {0x00808000, "clTeal"},    {0x00808080, "clGray"},    {0x00C0C0C0, "clSilver"},
    {0x000000FF, "clRed"},     {0x0000FF00, "clLime"},    {0x0000FFFF, "clYellow"},
    {0x00FF0000, "clBlue"},    {0x00FF00FF, "clFuchsia"}, {0x00FFFF00, "clAqua"},
    {0x00FFFFFF, "clWhite"},   {-1, "clScrollBar"},       {-2, "clBackground"},
    {-3, "clActiveCaption"},   {-4, "clInactiveCaption"}, {-5, "clMenu"},
    {-6, "clWindow"},          {-7, "clWindowFrame"},     {-8, "clMenuText"},
    {-9, "clWindowText"},      {-10, "clCaptionText"},    {-11, "clActiveBorder"},
    {-12, "clInactiveBorder"}, {-13, "clAppWorkSpace"},   {-14, "clHighlight"},
    {-15, "clHighlightText"},  {-16, "clBtnFace"},        {-17, "clBtnShadow"},
    {-18, "clGrayText"},       {-19, "clBtnText"},        {-20, "clInactiveCaptionText"},
    {-21, "clBtnHighlight"},
};

TEST(ColourNames, EveryNameBothWays) {
    for (const auto& [value, name] : kNamedColours) {
        EXPECT_EQ(ColorToString(value), Text(name)) << name;
        EXPECT_EQ(StringToColor(Text(name)), value) << name;
    }
}

TEST(ColourNames, UnnamedColoursWriteAsEightUpperCaseHexDigits) {
    EXPECT_EQ(ColorToString(0x0080FFFF), Text("$0080FFFF"));
    EXPECT_EQ(ColorToString(0x00abcdef), Text("$00ABCDEF"));
    EXPECT_EQ(ColorToString(0x02FFFFFF), Text("$02FFFFFF"));
    EXPECT_EQ(ColorToString(-22), Text("$FFFFFFEA"));
}

struct ColourText {
    const char* text;
    std::optional<Colour> value;
    friend void PrintTo(const ColourText& c, std::ostream* os) { printQuoted(c.text, os); }
};

class ColourFromText : public testing::TestWithParam<ColourText> {};

TEST_P(ColourFromText, Reads) {
    EXPECT_EQ(StringToColor(Text(GetParam().text)), GetParam().value) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ColourFromText,
    testing::Values(ColourText{"clWhite", 0x00FFFFFF}, ColourText{"CLWHITE", 0x00FFFFFF},
                    ColourText{"ClWhItE", 0x00FFFFFF}, ColourText{"$00FFFFFF", 0x00FFFFFF},
                    ColourText{"$00ffffff", 0x00FFFFFF}, ColourText{"16777215", 0x00FFFFFF},
                    ColourText{" 255", 0xFF}, ColourText{"+255", 0xFF}, ColourText{"-21", -21},
                    ColourText{"$FFFFFFEB", -21}, ColourText{"$02FFFFFF", 0x02FFFFFF},
                    ColourText{"0x00FFFFFF", std::nullopt}, ColourText{"-22", std::nullopt},
                    ColourText{"$03000000", std::nullopt}, ColourText{"50331648", std::nullopt},
                    ColourText{"", std::nullopt}, ColourText{"clNone", std::nullopt},
                    ColourText{"clWhite ", std::nullopt}, ColourText{" clWhite", std::nullopt},
                    ColourText{"\x82\x60", std::nullopt}));

// One key given in a file that holds only the section and that key, read at a start.
struct ReadCase {
    const char* name;
    std::string lines;
    std::function<std::int64_t()> field;
    std::int64_t expected;
};

void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << c.name;
}

const auto kXSpace = [] { return std::int64_t{Settings.XSpace}; };
const auto kFntStyl = [] { return std::int64_t{Settings.FntStyl}; };
const auto kNoToday = [] { return std::int64_t{Settings.NoToday}; };
const auto kSunDayC = [] { return std::int64_t{Settings.SunDayC}; };

class SettingsReadForm : public SettingsRun, public testing::WithParamInterface<ReadCase> {};

// The file as LoadSettings reads it, before the main window's ranges apply.
TEST_P(SettingsReadForm, Reads) {
    writeFileBytes(iniFile(), "[RIMOK]\r\n" + GetParam().lines + "\r\n");
    startWithoutFile();
    LoadSettings();
    EXPECT_EQ(GetParam().field(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, SettingsReadForm,
    testing::Values(ReadCase{"IntegerHexWithZeroX", "X_SPACE=0x14", kXSpace, 20},
                    ReadCase{"IntegerHexWithZeroXUpper", "X_SPACE=0X14", kXSpace, 20},
                    ReadCase{"IntegerDollarHex", "X_SPACE=$14", kXSpace, 20},
                    ReadCase{"IntegerDecimal", "X_SPACE=20", kXSpace, 20},
                    ReadCase{"IntegerLow16Bits", "X_SPACE=65556", kXSpace, 20},
                    ReadCase{"IntegerLow16BitsNegative", "X_SPACE=65535", kXSpace, -1},
                    ReadCase{"IntegerOutOfRangeKeptAsRead", "X_SPACE=600", kXSpace, 600},
                    ReadCase{"IntegerLeadingBlanks", "X_SPACE=  20", kXSpace, 20},
                    ReadCase{"IntegerAllFsIsMinusOne", "X_SPACE=$FFFFFFFF", kXSpace, -1},
                    ReadCase{"IntegerLettersAreZero", "X_SPACE=abc", kXSpace, 0},
                    ReadCase{"IntegerTrailingBlankIsZero", "X_SPACE=20 ", kXSpace, 0},
                    ReadCase{"IntegerZeroXOnlyAtTheStart", "X_SPACE= 0x14", kXSpace, 0},
                    ReadCase{"IntegerBeyond32BitsIsZero", "X_SPACE=4294967316", kXSpace, 0},
                    ReadCase{"IntegerAbsentIsZero", "", kXSpace, 0},
                    ReadCase{"StyleLow8Bits", "FNTSTYL=257", kFntStyl, 1},
                    ReadCase{"StyleNegative", "FNTSTYL=-1", kFntStyl, 255},
                    ReadCase{"BoolTwoIsTrue", "NOTODAY=2", kNoToday, 1},
                    ReadCase{"BoolHexIsTrue", "NOTODAY=0x1", kNoToday, 1},
                    ReadCase{"BoolZeroIsFalse", "NOTODAY=0", kNoToday, 0},
                    ReadCase{"BoolLettersKeepNoToday", "NOTODAY=yes", kNoToday, 0},
                    ReadCase{"ColourName", "SUNDAYC=clWhite", kSunDayC, 0x00FFFFFF},
                    ReadCase{"ColourNameAnyCase", "SUNDAYC=cLwHITE", kSunDayC, 0x00FFFFFF},
                    ReadCase{"ColourDollar", "SUNDAYC=$00FFFFFF", kSunDayC, 0x00FFFFFF},
                    ReadCase{"ColourDecimal", "SUNDAYC=16777215", kSunDayC, 0x00FFFFFF},
                    ReadCase{"ColourZeroXRefusedFieldKept", "SUNDAYC=0x00FFFFFF", kSunDayC, 0x000000FF},
                    ReadCase{"ColourOutOfRangeFieldKept", "SUNDAYC=-22", kSunDayC, 0x000000FF}),
    [](const auto& info) { return std::string(info.param.name); });

// A boolean that does not convert takes NoToday as it is at that moment, here true.
TEST_F(SettingsFile, BoolThatDoesNotConvertKeepsATrueNoToday) {
    for (const char* value : {"yes", ""}) {
        writeFileBytes(iniFile(), "[RIMOK]\r\nNOTODAY="s + value + "\r\n");
        startWithoutFile();
        Settings.NoToday = true;
        LoadSettings();
        EXPECT_TRUE(Settings.NoToday) << value;
    }
}

// OUTLINE is written only once chosen, after every other key, and read as NOTODAY is read; a file
// without it, or with a value that does not convert, draws no outline.
TEST_F(SettingsFile, OutlineIsWrittenLastOnceChosenAndReadAsABoolean) {
    const auto endsWith = [](const std::string& file, const std::string& end) {
        return file.size() >= end.size() && file.compare(file.size() - end.size(), end.size(), end) == 0;
    };
    startWithoutFile();
    EXPECT_FALSE(Settings.Outline);
    Settings.Outline = true;
    ASSERT_EQ(save(), "saved");
    EXPECT_TRUE(endsWith(fileBytes(iniPathOnDisk()), "\r\nHOLDY12=\r\nOUTLINE=1\r\n"));
    start();
    EXPECT_TRUE(Settings.Outline);
    std::remove(iniPathOnDisk().c_str());
    startWithoutFile();
    Settings.NatHoldy = Settings.Outline = true;
    ASSERT_EQ(save(), "saved");
    EXPECT_TRUE(endsWith(fileBytes(iniPathOnDisk()), "\r\nHOLDY12=\r\nNATHOLDY=1\r\nOUTLINE=1\r\n"));

    for (const auto& [value, on] : {std::pair{"1", true}, {"2", true}, {"0", false}, {"yes", false}, {"", false}}) {
        writeFileBytes(iniPathOnDisk(), "[RIMOK]\r\nOUTLINE="s + value + "\r\n");
        start();
        EXPECT_EQ(Settings.Outline, on) << '"' << value << '"';
    }
}

// A colour that does not convert no longer ends the reading: the keys after it, the user's added holiday
// lists above all, are still read, and so survive the next save.
TEST_F(SettingsFile, BadColourDoesNotHideTheKeysAfterIt) {
    writeFileBytes(iniFile(),
                   "[RIMOK]\r\nPRNTPOS=2\r\nNORDAYC=clNone\r\nSATDAYC=clRed\r\nNOTODAY=1\r\nFNTSTYL=2\r\n"
                   "HOLDY05=6 7\r\n");
    start();
    EXPECT_EQ(Settings.PrntPos, ppTop);
    EXPECT_EQ(Settings.NorDayC, 0x00FFFFFF);
    EXPECT_EQ(Settings.SatDayC, 0x000000FF);
    EXPECT_TRUE(Settings.NoToday);
    EXPECT_EQ(Settings.FntStyl, fsItalic);
    EXPECT_EQ(AddHoliday[5], Text("6 7"));
    ASSERT_EQ(save(), "saved");
    start();
    EXPECT_EQ(AddHoliday[5], Text("6 7"));
}

// After a colour that does not convert, the keys the file lacks keep what they held, as when the
// reading stopped there; the keys before it still take their fallbacks, and the keys it holds are read.
TEST_F(SettingsFile, KeysAfterABadColourThatTheFileLacksKeepTheirValues) {
    writeFileBytes(iniFile(),
                   "[RIMOK]\r\nX_SPACE=7\r\nSATDAYC=clLime\r\nSUNDAYC=$03000000\r\n"
                   "TDYDAYC=clNavy\r\nHOLDY05=6 7\r\n");
    start();
    EXPECT_EQ(Settings.PrntPos, ppLeft);
    EXPECT_EQ(Settings.XSpace, 7);
    EXPECT_EQ(Settings.FntSize, 0);
    EXPECT_EQ(Settings.NorDayC, 0x00FFFFFF);
    EXPECT_EQ(Settings.SatDayC, 0x0000FF00);
    EXPECT_EQ(Settings.SunDayC, 0x000000FF);
    EXPECT_EQ(Settings.HolDayC, 0x00FF00FF);
    EXPECT_EQ(Settings.TdyDayC, 0x00800000);
    EXPECT_FALSE(Settings.NoToday);
    EXPECT_EQ(Settings.FntStyl, fsBold);
    EXPECT_EQ(AddHoliday[5], Text("6 7"));
    EXPECT_EQ(AddHoliday[6], Text());
}

// Absent keys take the fixed fallbacks, not the defaults: integers 0, texts empty. The first colour,
// absent too, does not convert: the colours, NoToday, the bold style and the added lists after it
// keep their values.
TEST_F(SettingsFile, FileWithoutKeysGivesZerosAndEmptyTextsUpToTheColours) {
    for (const std::string content : {"", "[RIMOK]\r\n", "[OTHER]\r\nPRNTPOS=3\r\n"}) {
        writeFileBytes(iniFile(), content);
        start();
        EXPECT_EQ(Settings.PrntPos, ppLeft) << content;
        EXPECT_EQ(Settings.XSpace, 0);
        EXPECT_EQ(Settings.YSpace, 0);
        EXPECT_EQ(Settings.DayClar, 0);
        EXPECT_EQ(Settings.FntSize, 0);
        EXPECT_EQ(Settings.FntStyl, fsBold);
        EXPECT_EQ(Settings.FntName, Text());
        EXPECT_EQ(Settings.OrgPath, Text());
        EXPECT_EQ(Settings.LastMakDate, Text());
        EXPECT_EQ(Settings.NorDayC, 0x00FFFFFF);
        EXPECT_EQ(Settings.TdyDayC, 0x0000FFFF);
        EXPECT_FALSE(Settings.NoToday);
        EXPECT_EQ(AddHoliday, MonthLists{});
    }
}

// A start holds what the main window would once it shows the file's values: a distance or spacing
// above its scroll bar's range lowered to the range's top, one below it kept as read.
TEST_F(SettingsFile, StartLowersValuesAboveTheWindowsRanges) {
    writeFileBytes(iniFile(), "[RIMOK]\r\nY_SPACE=401\r\nX_SPACE=-7\r\nDAYCLAR=31\r\nFNTSIZE=900\r\n");
    start();
    EXPECT_EQ(Settings.YSpace, 400);
    EXPECT_EQ(Settings.XSpace, -7);
    EXPECT_EQ(Settings.DayClar, 30);
    EXPECT_EQ(Settings.FntSize, 900);
    writeFileBytes(iniFile(), "[RIMOK]\r\nX_SPACE=501\r\n");
    start();
    EXPECT_EQ(Settings.XSpace, 500);
}

TEST_F(SettingsFile, EmptyHolidayListIsWrittenEmptyAndReadAsEmpty) {
    writeFileBytes(iniFile(), "[RIMOK]\r\nHOLDY01=\r\nHOLDY02=8\r\n");
    start();
    EXPECT_EQ(AddHoliday[1], Text());
    EXPECT_EQ(AddHoliday[2], Text("8"));
    AddHoliday[2] = Text();
    ASSERT_EQ(save(), "saved");
    EXPECT_NE(fileBytes(iniFile()).find("HOLDY02=\r\n"), std::string::npos);
}

// Garbage, NUL bytes, CR-only lines, a long line, keys outside any section and a value cut after a lead
// byte: the reading takes what it can, and a save keeps every other byte.
TEST_F(SettingsFile, BadInputIsReadSafelyAndKeptBySaving) {
    const std::string longName = std::string(254, 'a') + "\x83\x53";
    const std::string before = "PRNTPOS=3\r\x00\xFF\xFE junk\r"s + std::string(1 << 20, '#') +
                               "\r[RIMOK]\rFNTNAME=" + longName +
                               "\rORGPATH=/p/a\0b\x83\rHOLDY04=1 \x81\r\x9F"s;
    writeFileBytes(iniFile(), before);
    start();
    EXPECT_EQ(Settings.PrntPos, ppLeft);
    EXPECT_EQ(Settings.FntName.bytes(), longName.substr(0, 255));
    EXPECT_EQ(Settings.OrgPath.bytes(), "/p/a\0b\x83"s);
    EXPECT_EQ(AddHoliday[4], Text("1 \x81"));
    ASSERT_EQ(save(), "saved");
    const std::string after = fileBytes(iniFile());
    const std::string keptHead =
        "PRNTPOS=3\r\x00\xFF\xFE junk\r"s + std::string(1 << 20, '#') + "\r[RIMOK]\r";
    EXPECT_EQ(after.substr(0, keptHead.size()), keptHead);
    EXPECT_EQ(after.substr(after.size() - 1), "\x9F");
    start();
    EXPECT_EQ(Settings.OrgPath.bytes(), "/p/a\0b\x83"s);
    EXPECT_EQ(AddHoliday[4], Text("1 \x81"));
}

TEST_F(SettingsFile, SaveKeepsOtherSectionsKeysAndComments) {
    writeFileBytes(
        iniFile(),
        "; mine\r\n[Other]\r\nX_SPACE=1\r\n[RIMOK]\r\nX_SPACE=3\r\nOWN=keep\r\n\r\n[Tail]\r\nA=b\r\n");
    startWithoutFile();
    ASSERT_EQ(save(), "saved");
    const std::string after = fileBytes(iniFile());
    EXPECT_EQ(after.rfind(
                  "; mine\r\n[Other]\r\nX_SPACE=1\r\n[RIMOK]\r\nX_SPACE=20\r\nOWN=keep\r\nPRNTPOS=1\r\n", 0),
              0u);
    const std::string tail = "HOLDY12=\r\n\r\n[Tail]\r\nA=b\r\n";
    EXPECT_EQ(after.substr(after.size() - tail.size()), tail);
}

// A failed save leaves the old file byte for byte, leaves no temporary, and names the file.
class SaveFailure : public SettingsRun {
  protected:
    void SetUp() override {
        writeFileBytes(iniFile(), old_);
        start();
        Settings.PrntPos = ppTop;
        AddHoliday[7] = Text("7");
    }

    void expectOldFileKept(const std::string& report) {
        EXPECT_EQ(report, formatMessage(msg::kCannotWriteIni, iniFile()));
        EXPECT_EQ(fileBytes(iniFile()), old_);
        EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{kIniFileName});
    }

    const std::string old_ = "; kept\r\n[RIMOK]\r\nPRNTPOS=0\r\nHOLDY01=1 2\r\n";
};

// The disk fills up after every possible number of bytes of the new file.
TEST_F(SaveFailure, DiskFullAtEveryByteKeepsTheOldFile) {
    rlim_t limit = 0;
    for (std::string report; limit < 4096; ++limit) {
        report = faults::runInChildWithFileSizeLimit(limit, [] { return save(); });
        if (report == "saved") {
            break;
        }
        expectOldFileKept(report);
        if (HasFailure()) {
            FAIL() << "at limit " << limit;
        }
    }
    EXPECT_EQ(fileBytes(iniFile()).size(), static_cast<std::size_t>(limit));
    start();
    EXPECT_EQ(Settings.PrntPos, ppTop);
    EXPECT_EQ(AddHoliday[7], Text("7"));
}

TEST_F(SaveFailure, ReadOnlyFolderKeepsTheOldFile) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to save as a user who does not own the folder";
    }
    ::chmod(iniFile().c_str(), 0666);  // the file itself may be written: only a rewrite in place could
    ::chmod(folder.path().c_str(), 0755);
    expectOldFileKept(faults::runAsUnprivileged([] { return save(); }));
}

// The folder would let the file be replaced, but the file itself is read-only.
TEST_F(SaveFailure, ReadOnlyFileKeepsTheOldFile) {
    ::chmod(iniFile().c_str(), 0444);
    ::chmod(folder.path().c_str(), 0777);
    expectOldFileKept(faults::runAsUnprivileged([] { return save(); }));
}

TEST_F(SaveFailure, FolderInTheFilesPlace) {
    std::filesystem::remove(iniFile());
    std::filesystem::create_directory(iniFile());
    EXPECT_FALSE(IniFileExists());
    EXPECT_EQ(save(), formatMessage(msg::kCannotWriteIni, iniFile()));
    EXPECT_TRUE(std::filesystem::is_directory(iniFile()));
    EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{kIniFileName});
}

// The message carries the path as UTF-8, also where the folder's name is Japanese.
TEST_F(SettingsFile, FailureMessageNamesThePathInUtf8) {
    const std::string japanese = folder / "設定";
    std::filesystem::create_directories(japanese + "/" + kIniFileName);
    iniOverride = japanese + "/" + kIniFileName;
    startWithoutFile();
    EXPECT_EQ(save(), iniOverride + " に書き込めません");
}

}  // namespace
}  // namespace rimok
