// SPDX-License-Identifier: MIT
#pragma once
// The one way the picture decoders refuse a file: the invalid-bitmap message for the user, the
// decoder's reason for stderr.

#include <string>
#include <utility>

#include "base/error.h"
#include "base/messages.h"

namespace rimok {

[[noreturn]] inline void refusePicture(std::string reason) {
    failBecause(msg::kInvalidBitmap, "the base picture cannot be used: " + std::move(reason));
}

}  // namespace rimok
