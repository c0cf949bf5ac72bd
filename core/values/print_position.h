// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace rimok {

// The screen edge the strip runs along.
enum PrintPosition : std::int16_t { ppLeft = 0, ppRight = 1, ppTop = 2, ppBottom = 3 };

}  // namespace rimok
