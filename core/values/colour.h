// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace rimok {

using Colour = std::int32_t;  // 0x00BBGGRR; -1 to -21 stand for the system colours

}  // namespace rimok
