// SPDX-License-Identifier: MIT
#include "adapters/desktop/quoting.h"

#include <cstdint>
#include <cstdio>

namespace rimok {

namespace {

bool isUrlSafe(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
           c == '.' || c == '_' || c == '~' || c == '-';
}

bool isScriptSafe(char32_t c) {
    return c < 0x80 && (isUrlSafe(static_cast<unsigned char>(c)) || c == ':' || c == '%');
}

// Decodes one UTF-8 sequence at `at`; a malformed byte stands for itself, so it is escaped, not lost.
char32_t nextCodePoint(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    const int extra = lead >= 0xF0 && lead < 0xF5   ? 3
                      : lead >= 0xE0 && lead < 0xF0 ? 2
                      : lead >= 0xC2 && lead < 0xE0 ? 1
                                                    : 0;
    char32_t cp = lead & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        if (at + i >= text.size() || (byte(at + i) & 0xC0) != 0x80) {
            ++at;
            return lead;
        }
        cp = cp << 6 | (byte(at + i) & 0x3F);
    }
    at += extra + 1;
    return extra == 0 ? lead : cp;
}

void appendUnit(std::string& out, std::uint16_t unit) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "\\u%04X", unit);
    out += buffer;
}

}  // namespace

std::string fileUrl(std::string_view path) {
    std::string out = "file://";
    for (const char ch : path) {
        const auto c = static_cast<unsigned char>(ch);
        if (isUrlSafe(c)) {
            out += ch;
        } else {
            char buffer[4];
            std::snprintf(buffer, sizeof buffer, "%%%02X", c);
            out += buffer;
        }
    }
    return out;
}

std::string javaScriptString(std::string_view utf8) {
    std::string out = "\"";
    for (std::size_t at = 0; at < utf8.size();) {
        const char32_t c = nextCodePoint(utf8, at);
        if (isScriptSafe(c)) {
            out += static_cast<char>(c);
        } else if (c >= 0x10000) {
            const char32_t v = c - 0x10000;
            appendUnit(out, static_cast<std::uint16_t>(0xD800 + (v >> 10)));
            appendUnit(out, static_cast<std::uint16_t>(0xDC00 + (v & 0x3FF)));
        } else {
            appendUnit(out, static_cast<std::uint16_t>(c));
        }
    }
    return out + "\"";
}

std::string plasmaWallpaperScript(std::string_view path, const std::vector<PlacedPicture>& placed) {
    std::string places;
    for (const PlacedPicture& picture : placed) {
        places += "    [" + std::to_string(picture.x) + ", " + std::to_string(picture.y) + ", " +
                  javaScriptString(fileUrl(picture.path)) + "],\n";
    }
    // A screen is told by its top-left corner, in the same pixels as the monitors' places whatever
    // its scale: device pixels on X11, logical ones on Wayland. A desktop on no screen, or on one
    // not among them, gets `path`.
    return "var image = " + javaScriptString(fileUrl(path)) +
           ";\n"
           "var monitors = [\n" +
           places +
           "];\n"
           "var all = desktops();\n"
           "for (var i = 0; i < all.length; ++i) {\n"
           "    var shown = image;\n"
           "    var screen = all[i].screen >= 0 ? screenGeometry(all[i].screen) : null;\n"
           "    for (var m = 0; screen && m < monitors.length; ++m) {\n"
           "        if (screen.x == monitors[m][0] && screen.y == monitors[m][1]) {\n"
           "            shown = monitors[m][2];\n"
           "        }\n"
           "    }\n"
           "    all[i].wallpaperPlugin = \"org.kde.image\";\n"
           "    all[i].currentConfigGroup = [\"Wallpaper\", \"org.kde.image\", \"General\"];\n"
           "    all[i].writeConfig(\"Image\", shown);\n"
           "}\n";
}

std::optional<std::string> swayPathWord(std::string_view path) {
    // Two layers. sway splits its commands at ";" and "," and its arguments at blanks outside quotes,
    // then drops the outer quotes and leaves everything inside as it is; the outer single quotes are
    // its. What is inside goes to wordexp, for which the path sits in double quotes with "$", "`" and
    // '"' escaped. A "'" would end sway's quotes, and a backslash does not pass through both layers
    // the same on every sway, and sway reads a newline as the end of a command even inside quotes, so
    // those names are refused. sway also puts a backslash between two
    // blanks in a row before wordexp, which inside double quotes stays; an empty "" between them keeps
    // the blanks apart and adds nothing to the word.
    if (path.find_first_of("'\\\n") != std::string_view::npos) {
        return std::nullopt;
    }
    std::string word = "'\"";
    for (std::size_t i = 0; i < path.size(); ++i) {
        const char c = path[i];
        if (c == '$' || c == '`' || c == '"') {
            word += '\\';
        } else if (c == ' ' && i > 0 && path[i - 1] == ' ') {
            word += "\"\"";
        }
        word += c;
    }
    return word + "\"'";
}

std::string swayBackgroundCommand(std::string_view word, std::string_view output) {
    return "output " + std::string(output) + " bg " + std::string(word) + " fill";
}

}  // namespace rimok
