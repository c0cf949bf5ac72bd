// SPDX-License-Identifier: MIT
#include "base/convert.h"

#include <string>

#include "base/error.h"
#include "base/messages.h"

namespace rimok {

namespace {

// The value of a decimal digit, or with `hex` of a hexadecimal one in either case; -1 for any other
// character.
int digitValue(char c, bool hex) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (hex && c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (hex && c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

std::optional<std::int32_t> tryStrToInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const bool hex = i < text.size() && text[i] == '$';
    if (hex) {
        ++i;
    }
    if (i == text.size()) {
        return std::nullopt;
    }
    // Hexadecimal texts are 32-bit patterns ("$FFFFFFFF" is -1); decimal ones must fit the signed range.
    const std::uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    std::uint64_t value = 0;
    for (; i < text.size(); ++i) {
        const int digit = digitValue(text[i], hex);
        if (digit < 0) {
            return std::nullopt;
        }
        value = value * (hex ? 16 : 10) + static_cast<std::uint64_t>(digit);
        if (value > limit) {
            return std::nullopt;
        }
    }
    auto bits = static_cast<std::uint32_t>(value);
    if (negative) {
        bits = 0u - bits;
    }
    return static_cast<std::int32_t>(bits);
}

std::int32_t StrToInt(const Text& text) {
    if (auto value = tryStrToInt(text.view())) {
        return *value;
    }
    fail(msg::kNotAnInteger, toUtf8(text));
}

Text IntToStr(std::int32_t value) {
    return Text(std::to_string(value));
}

}  // namespace rimok
