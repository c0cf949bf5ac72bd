// SPDX-License-Identifier: MIT
#pragma once
// Text to integer, as the original platform converted: blanks first, an optional sign, then decimal
// digits or "$" and hexadecimal digits, nothing after, the value within 32 bits.

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/text.h"

namespace rimok {

// nullopt for any text that does not convert, the empty text included.
std::optional<std::int32_t> tryStrToInt(std::string_view text);

// Throws RimokError "'%s' は整数ではありません" for a text that does not convert.
std::int32_t StrToInt(const Text& text);

// The decimal text of a value: a "-" before a negative value, no blanks, no leading zeros.
Text IntToStr(std::int32_t value);

}  // namespace rimok
