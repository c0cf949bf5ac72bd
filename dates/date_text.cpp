/*
 * Turns a date into text by walking the short date form once from left to right. Each branch of
 * the loop takes one piece of the form (a double-byte character, a run of letters, a separator, a
 * quoted part or a single byte), appends its text and moves the index past it. The form and the
 * separator come from TheWorld(), so the result follows whatever StartUp last put there.
 */
#include "dates/date_text.h"

#include <cctype>
#include <cstdio>
#include <string>

namespace rimok {

namespace {

// Counts the same letter from `at` on in either case, so "yyYY" gives 4; `at` must lie inside the
// form.
std::size_t runLength(std::string_view form, std::size_t at) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(form[at])));
    std::size_t n = 0;
    while (at + n < form.size() && std::tolower(static_cast<unsigned char>(form[at + n])) == c) {
        ++n;
    }
    return n;
}

// `width` is a minimum, filled with zeros: 5 at width 2 gives "05".
std::string digits(int value, int width) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*d", width, value);
    return buffer;
}

}  // namespace

Text DateToStr(const LocalDate& date) {
    const std::string_view form = TheWorld().shortDateForm.view();
    std::string out;
    for (std::size_t i = 0; i < form.size();) {
        const auto byte = static_cast<unsigned char>(form[i]);
        // Copied whole, because the second byte of such a character can have the value of an ASCII
        // letter and would be taken for "y", "m" or "d".
        if (isLeadByte(byte) && i + 1 < form.size()) {
            out.append(form.substr(i, 2));
            i += 2;
            continue;
        }
        const char lower = static_cast<char>(std::tolower(byte));
        if (lower == 'y' || lower == 'm' || lower == 'd') {
            const std::size_t n = runLength(form, i);
            if (lower == 'y') {
                // For 2005, "yy" gives "05" and "yyyy" gives "2005".
                out += n <= 2 ? digits(date.year % 100, 2) : digits(date.year, 4);
            } else {
                // Month and weekday names are no part of the forms this program is built around;
                // three or more letters give the number with two digits.
                const int value = lower == 'm' ? date.month : date.day;
                out += n == 1 ? std::to_string(value) : digits(value, 2);
            }
            i += n;
        } else if (byte == '/') {
            out += TheWorld().dateSeparator.bytes();
            ++i;
        } else if (byte == '"' || byte == '\'') {
            const auto close = form.find(static_cast<char>(byte), i + 1);
            // A quote that is never closed runs to the end of the form.
            const auto end = close == std::string_view::npos ? form.size() : close;
            out.append(form.substr(i + 1, end - i - 1));
            i = end == form.size() ? end : end + 1;
        } else {
            out += static_cast<char>(byte);
            ++i;
        }
    }
    return Text(out);
}

}  // namespace rimok
