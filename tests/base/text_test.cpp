// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "base/convert.h"
#include "base/error.h"
#include "base/text.h"
#include "tests/support/printable.h"

namespace rimok {
namespace {

TEST(Text, CutsAt255Bytes) {
    EXPECT_EQ(Text(std::string(300, 'a')).size(), 255u);
    EXPECT_EQ((Text(std::string(200, 'a')) + Text(std::string(200, 'b'))).size(), 255u);
}

TEST(Text, LoneLeadByteIsShownNotDropped) {
    // The 255-byte cut can leave the first byte of a double-byte character at the end.
    const Text cut(std::string(254, 'a') + "\x83\x53");
    EXPECT_EQ(cut.size(), 255u);
    EXPECT_EQ(toUtf8(cut).substr(254), "\xEF\xBF\xBD");
}

TEST(Text, RoundTripsJapanese) {
    const Text name = cp932Literal("ＭＳ ゴシック");
    EXPECT_EQ(name.size(), 13u);
    EXPECT_EQ(toUtf8(name), "ＭＳ ゴシック");
    EXPECT_FALSE(textFromUtf8("\xF0\x9F\x98\x80").has_value());  // an emoji has no code page 932 form
}

// A character that code page 932 writes as a look-alike's code would come back as the look-alike: a
// path holding it would name another file. The look-alikes themselves are fine.
TEST(Text, CharactersThatComeBackAsAnotherAreRefused) {
    for (const char* other : {"波〜", "¥", "−", "‖", "—", "¢", "£", "¬", "‾"}) {
        EXPECT_FALSE(toCp932(other).has_value()) << other;
        EXPECT_FALSE(textFromUtf8(other).has_value()) << other;
    }
    for (const char* same : {"波～", "\\", "~", "－", "∥", "―", "￠", "￡", "￢"}) {
        ASSERT_TRUE(textFromUtf8(same).has_value()) << same;
        EXPECT_EQ(toUtf8(*textFromUtf8(same)), same);
    }
}

TEST(Text, FolderPartStepsOverDoubleByteCharacters) {
    // 表 is 0x95 0x5C: its trail byte is a backslash, which is an ordinary character here anyway.
    const std::string path = "/home/u/\x95\x5C/SEA.BMP";
    EXPECT_EQ(folderPartLength(path), path.size() - 7);
    EXPECT_EQ(folderPartLength("SEA.BMP"), 0u);
    EXPECT_EQ(folderPartLength("C:\\WIN\\SEA.BMP"), 0u);
}

// Counted from 1 in bytes; today's day is copied from byte 7, which is the text's last byte when the
// day has one digit.
TEST(Text, CopyCountsFromOneAndStopsAtTheEnd) {
    const struct {
        std::size_t first, count;
        const char* copied;
    } cases[] = {
        {1, 2, "96"}, {4, 2, "01"}, {7, 2, "5"}, {7, 1, "5"},         {6, 255, "/5"},
        {8, 2, ""},   {0, 2, ""},   {1, 0, ""},  {1, 255, "96/01/5"},
    };
    const Text date("96/01/5");
    for (const auto& c : cases) {
        EXPECT_EQ(date.copy(c.first, c.count).bytes(), c.copied) << c.first << ", " << c.count;
    }
    EXPECT_EQ(Text().copy(1, 1).bytes(), "");
}

struct IntCase {
    const char* text;
    std::optional<std::int32_t> value;
    friend void PrintTo(const IntCase& c, std::ostream* os) { printQuoted(c.text, os); }
};

class StrToIntTest : public testing::TestWithParam<IntCase> {};

TEST_P(StrToIntTest, Converts) {
    EXPECT_EQ(tryStrToInt(GetParam().text), GetParam().value) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Forms, StrToIntTest,
    testing::Values(IntCase{"20", 20}, IntCase{"  20", 20}, IntCase{"+5", 5}, IntCase{"-5", -5},
                    IntCase{"05", 5}, IntCase{"$A", 10}, IntCase{"$a", 10}, IntCase{"-$A", -10},
                    IntCase{"$FFFFFFFF", -1}, IntCase{"$100000000", std::nullopt},
                    IntCase{"2147483647", 2147483647}, IntCase{"-2147483648", INT32_MIN},
                    IntCase{"2147483648", std::nullopt}, IntCase{"", std::nullopt},
                    IntCase{" ", std::nullopt}, IntCase{"20 ", std::nullopt}, IntCase{"2 0", std::nullopt},
                    IntCase{"$", std::nullopt}, IntCase{"0x14", std::nullopt}, IntCase{"- 5", std::nullopt},
                    IntCase{"\t5", std::nullopt}, IntCase{"\xEF\xBC\x91", std::nullopt}));

TEST(StrToInt, ErrorQuotesTheText) {
    try {
        StrToInt(Text("20\x93\xFA"));  // 20日
        FAIL();
    } catch (const RimokError& e) {
        EXPECT_STREQ(e.what(), "'20日' は整数ではありません");
    }
    EXPECT_THROW(StrToInt(Text("")), RimokError);
}

}  // namespace
}  // namespace rimok
