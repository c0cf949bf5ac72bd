// SPDX-License-Identifier: MIT
#include "core/dates/date_text.h"

#include <cctype>
#include <cstdio>
#include <optional>
#include <string>

#include "base/error.h"
#include "base/messages.h"
#include "core/dates/months.h"

namespace rimok {

namespace {

std::size_t runLength(std::string_view form, std::size_t at) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(form[at])));
    std::size_t n = 0;
    while (at + n < form.size() && std::tolower(static_cast<unsigned char>(form[at + n])) == c) {
        ++n;
    }
    return n;
}

std::string digits(int value, int width) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*d", width, value);
    return buffer;
}

enum class FieldOrder { YearMonthDay, DayMonthYear, MonthDayYear };

// The order is told by whichever of y, m, d comes first in the form. Quoted text is copied by the
// formatting, not read as letters, and the second byte of a double-byte character can equal a
// letter, so both are stepped over.
FieldOrder fieldOrder(std::string_view form) {
    for (std::size_t i = 0; i < form.size(); ++i) {
        const auto byte = static_cast<unsigned char>(form[i]);
        if (isLeadByte(byte)) {
            ++i;
        } else if (byte == '"' || byte == '\'') {
            const auto close = form.find(static_cast<char>(byte), i + 1);
            if (close == std::string_view::npos) {
                break;
            }
            i = close;
        } else if (const char lower = static_cast<char>(std::tolower(byte)); lower == 'y') {
            return FieldOrder::YearMonthDay;
        } else if (lower == 'd') {
            return FieldOrder::DayMonthYear;
        } else if (lower == 'm') {
            return FieldOrder::MonthDayYear;
        }
    }
    return FieldOrder::MonthDayYear;
}

class DateScanner {
  public:
    DateScanner(std::string_view text, std::string_view separator) : text_(text), separator_(separator) {}

    // Digits are taken only while the number so far is below 1000, so a number has at most four
    // significant digits and cannot overflow; whatever digits remain are left over.
    std::optional<int> number() {
        skipBlanks();
        const std::size_t start = at_;
        int value = 0;
        while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9' && value < 1000) {
            value = value * 10 + (text_[at_] - '0');
            ++at_;
        }
        if (at_ == start) {
            return std::nullopt;
        }
        return value;
    }

    bool separator() {
        // A blank separator must not be taken for a blank before it.
        if (!startsWithSeparator()) {
            skipBlanks();
        }
        if (separator_.empty() || !startsWithSeparator()) {
            return false;
        }
        at_ += separator_.size();
        return true;
    }

    bool atEnd() const { return at_ == text_.size(); }

  private:
    void skipBlanks() {
        while (at_ < text_.size() && text_[at_] == ' ') {
            ++at_;
        }
    }
    bool startsWithSeparator() const { return text_.substr(at_).starts_with(separator_); }

    std::string_view text_;
    std::string_view separator_;
    std::size_t at_ = 0;
};

bool exists(int year, int month, int day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(static_cast<std::int16_t>(year), static_cast<std::int16_t>(month));
}

// A run of `n` letters y, m or d (`letter`) of a date form, as the date's field.
std::string dateField(char letter, std::size_t n, const LocalDate& date) {
    if (letter == 'y') {
        return n <= 2 ? digits(date.year % 100, 2) : digits(date.year, 4);
    }
    // Month and weekday names are no part of the forms this program is built around; three or more
    // letters give the number with two digits.
    const int value = letter == 'm' ? date.month : date.day;
    return n == 1 ? std::to_string(value) : digits(value, 2);
}

}  // namespace

Text DateToStr(const LocalDate& date) {
    const std::string_view form = TheWorld().shortDateForm.view();
    std::string out;
    for (std::size_t i = 0; i < form.size();) {
        const auto byte = static_cast<unsigned char>(form[i]);
        if (isLeadByte(byte) && i + 1 < form.size()) {
            out.append(form.substr(i, 2));
            i += 2;
            continue;
        }
        const char lower = static_cast<char>(std::tolower(byte));
        if (lower == 'y' || lower == 'm' || lower == 'd') {
            const std::size_t n = runLength(form, i);
            out += dateField(lower, n, date);
            i += n;
        } else if (byte == '/') {
            out += TheWorld().dateSeparator.bytes();
            ++i;
        } else if (byte == '"' || byte == '\'') {
            const auto close = form.find(static_cast<char>(byte), i + 1);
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

LocalDate StrToDate(const Text& text) {
    DateScanner scan(text.view(), TheWorld().dateSeparator.view());
    std::optional<int> first = scan.number();
    std::optional<int> second;
    std::optional<int> third;
    if (first && scan.separator()) {
        second = scan.number();
    }
    if (second && scan.separator()) {
        third = scan.number();
    }
    if (!third || !scan.atEnd()) {
        fail(msg::kNotADate, toUtf8(text));
    }
    LocalDate date;
    switch (fieldOrder(TheWorld().shortDateForm.view())) {
        case FieldOrder::YearMonthDay:
            date = {*first, *second, *third};
            break;
        case FieldOrder::DayMonthYear:
            date = {*third, *second, *first};
            break;
        case FieldOrder::MonthDayYear:
            date = {*third, *first, *second};
            break;
    }
    // Texts carry only the year's last two digits; they mean a year of the century we are in.
    if (date.year < 100) {
        const int today = TheWorld().today.year;
        date.year += today - today % 100;
    }
    if (!exists(date.year, date.month, date.day)) {
        fail(msg::kNotADate, toUtf8(text));
    }
    return date;
}

}  // namespace rimok
