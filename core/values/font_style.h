// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace rimok {

// Bits of a font style byte.
enum FontStyleBit : std::uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

}  // namespace rimok
