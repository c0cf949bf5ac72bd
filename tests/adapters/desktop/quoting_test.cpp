// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <unistd.h>
#include <wordexp.h>

#include <filesystem>

#include "adapters/desktop/quoting.h"
#include "tests/adapters/desktop/sway_unquoted.h"

namespace rimok {
namespace {

struct HostileName {
    const char* label;
    std::string path;
    friend void PrintTo(const HostileName& c, std::ostream* os) { *os << c.label; }
};

// Names a user (or a crafted download) can give a folder the picture sits in.
const HostileName kHostile[] = {
    {"Apostrophe", "/home/u/it's/RIMOK00.BMP"},
    {"DoubleQuote", "/home/u/\"q\"/RIMOK00.BMP"},
    {"Backslash", "/home/u/a\\b/RIMOK00.BMP"},
    {"CommandSubstitution", "/home/u/$(touch MARKER)/RIMOK00.BMP"},
    {"Backticks", "/home/u/`touch MARKER`/RIMOK00.BMP"},
    {"Semicolon", "/home/u/a;exec touch MARKER/RIMOK00.BMP"},
    {"Comma", "/home/u/a, exec touch MARKER/RIMOK00.BMP"},
    {"Hash", "/home/u/#c/RIMOK00.BMP"},
    {"Percent", "/home/u/100%20/RIMOK00.BMP"},
    {"Newline", "/home/u/a\nexec touch MARKER/RIMOK00.BMP"},
    {"LineSeparator", "/home/u/a\u2028b/RIMOK00.BMP"},
    {"Japanese", "/home/u/壁紙 の 表/RIMOK00.BMP"},
    {"LeadingDash", "/-e/--set-wallpaper/RIMOK00.BMP"},
    {"Blanks", "/home/u/two  blanks   three\tand tab/RIMOK00.BMP"},
    {"Variable", "/home/u/$HOME/${mod}/RIMOK00.BMP"},
    {"Glob", "/home/u/*?[a]/~x/RIMOK00.BMP"},
    {"ScriptBreakout", "/x/\"); killall(\"plasmashell\"); (\"/RIMOK00.BMP"},
    {"SupplementaryPlane", "/home/u/\U0001F600/RIMOK00.BMP"},
};

class QuotingTest : public testing::TestWithParam<HostileName> {};

int hexValue(char c) {
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

std::string percentDecoded(std::string_view url) {
    std::string out;
    for (std::size_t i = 0; i < url.size(); ++i) {
        if (url[i] == '%' && i + 2 < url.size()) {
            out += static_cast<char>(hexValue(url[i + 1]) * 16 + hexValue(url[i + 2]));
            i += 2;
        } else {
            out += url[i];
        }
    }
    return out;
}

// Reads a literal made of plain characters and \uXXXX escapes back into UTF-8; fails the test on
// anything else, which is the point: nothing else may appear between the quotes.
std::string javaScriptDecoded(std::string_view literal) {
    EXPECT_GE(literal.size(), 2u);
    EXPECT_EQ(literal.front(), '"');
    EXPECT_EQ(literal.back(), '"');
    std::u32string points;
    for (std::size_t i = 1; i + 1 < literal.size(); ++i) {
        const char c = literal[i];
        if (c != '\\') {
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) ||
                        std::string_view("/._~:%-").find(c) != std::string_view::npos)
                << "raw character " << c;
            points += static_cast<char32_t>(c);
            continue;
        }
        EXPECT_EQ(literal[i + 1], 'u');
        const char32_t unit =
            static_cast<char32_t>(std::stoul(std::string(literal.substr(i + 2, 4)), nullptr, 16));
        i += 5;
        if (!points.empty() && points.back() >= 0xD800 && points.back() < 0xDC00 && unit >= 0xDC00 &&
            unit < 0xE000) {
            points.back() = 0x10000 + ((points.back() - 0xD800) << 10) + (unit - 0xDC00);
        } else {
            points += unit;
        }
    }
    std::string out;
    for (const char32_t p : points) {
        if (p < 0x80) {
            out += static_cast<char>(p);
        } else if (p < 0x800) {
            out += static_cast<char>(0xC0 | p >> 6);
            out += static_cast<char>(0x80 | (p & 0x3F));
        } else if (p < 0x10000) {
            out += static_cast<char>(0xE0 | p >> 12);
            out += static_cast<char>(0x80 | (p >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (p & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | p >> 18);
            out += static_cast<char>(0x80 | (p >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (p >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (p & 0x3F));
        }
    }
    return out;
}

TEST_P(QuotingTest, FileUrlIsPlainAndDecodesToThePath) {
    const std::string url = fileUrl(GetParam().path);
    ASSERT_EQ(url.rfind("file:///", 0), 0u);
    EXPECT_EQ(url.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789/._~-%:"),
              std::string::npos)
        << url;
    EXPECT_EQ(percentDecoded(url.substr(7)), GetParam().path);
}

TEST_P(QuotingTest, JavaScriptStringDecodesToTheText) {
    // The raw path, not only its URL: the escaping must hold for any text.
    EXPECT_EQ(javaScriptDecoded(javaScriptString(GetParam().path)), GetParam().path);
}

TEST_P(QuotingTest, PlasmaScriptDiffersOnlyInTheLiterals) {
    // Whatever the names, the script is the same program with other strings in it: for one picture
    // and for a picture on each of two monitors.
    const auto withoutLiterals = [](std::string script, const std::string& path) {
        const std::string literal = javaScriptString(fileUrl(path));
        for (auto at = script.find(literal); at != std::string::npos; at = script.find(literal, at + 2)) {
            script.replace(at, literal.size(), "\"\"");
        }
        return script;
    };
    const std::string& path = GetParam().path;
    const auto placed = [](const std::string& p) {
        return std::vector<PlacedPicture>{{1920, 0, p}, {-1280, 416, p}};
    };
    EXPECT_EQ(withoutLiterals(plasmaWallpaperScript(path), path),
              withoutLiterals(plasmaWallpaperScript("/p"), "/p"));
    const std::string script = withoutLiterals(plasmaWallpaperScript(path, placed(path)), path);
    EXPECT_EQ(script, withoutLiterals(plasmaWallpaperScript("/p", placed("/p")), "/p"));
    EXPECT_NE(script.find("[-1280, 416, \"\"]"), std::string::npos) << script;
}

TEST_P(QuotingTest, SwayWordSurvivesWordexpOrIsRefused) {
    const std::string& path = GetParam().path;
    const auto word = swayPathWord(path);
    if (path.find_first_of("'\\\n") != std::string::npos) {
        EXPECT_FALSE(word) << "no quoting carries this name; a copy must";
        return;
    }
    ASSERT_TRUE(word);
    // Within one sway argument: no unquoted blank, ";" or "," can split it.
    EXPECT_EQ(swayBackgroundCommand(*word), "output * bg " + *word + " fill");

    // One folder per process: CTest runs the cases side by side.
    const auto folder = std::filesystem::temp_directory_path() /
                        ("rimok-wordexp-test-" + std::to_string(::getpid()) + "-" + GetParam().label);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const auto here = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    const auto unquoted = swayUnquoted(*word);
    ASSERT_TRUE(unquoted) << "not one single-quoted sway argument: " << *word;
    wordexp_t words{};
    // Flags 0, as sway calls it: command substitution allowed.
    const int status = wordexp(unquoted->c_str(), &words, 0);
    std::filesystem::current_path(here);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(words.we_wordc, 1u);
    EXPECT_EQ(std::string(words.we_wordv[0]), path);
    wordfree(&words);
    EXPECT_FALSE(std::filesystem::exists(folder / "MARKER")) << "a command in the name ran";
    std::filesystem::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(HostileNames, QuotingTest, testing::ValuesIn(kHostile),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(FileUrl, KeepsPlainNamesReadable) {
    EXPECT_EQ(fileUrl("/home/u/Pictures/RIMOK00.BMP"), "file:///home/u/Pictures/RIMOK00.BMP");
    EXPECT_EQ(fileUrl("/a b/表"), "file:///a%20b/%E8%A1%A8");
}

TEST(JavaScriptString, EscapesUtf16Units) {
    const std::pair<const char*, const char*> cases[] = {
        {"a\"b\n", "\"a\\u0022b\\u000A\""},
        {"\u2028", "\"\\u2028\""},
        {"\U0001F600", "\"\\uD83D\\uDE00\""},
        // The last character of one UTF-16 unit, and the first and last that need two.
        {"\uFFFF", "\"\\uFFFF\""},
        {"\U00010000", "\"\\uD800\\uDC00\""},
        {"\U0010FFFF", "\"\\uDBFF\\uDFFF\""},
        // A byte that is no UTF-8 is escaped as itself rather than dropped.
        {"\xff", "\"\\u00FF\""},
    };
    for (const auto& [text, literal] : cases) {
        EXPECT_EQ(javaScriptString(text), literal) << literal;
    }
}

}  // namespace
}  // namespace rimok
