// SPDX-License-Identifier: MIT
#pragma once
// Opening a file the program reads whole: the settings file and the base picture.

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>

#include "base/file_descriptor.h"

namespace rimok {

// Opens `path` (UTF-8 on disk) for reading when it is a regular file, and fills `status` when given.
// O_NONBLOCK keeps a FIFO in the file's place from hanging the program; anything but a regular file is
// refused with errno EINVAL, so that errno still tells a missing file (ENOENT) from one that is there.
// Returns -1 on failure.
int openRegularFile(const std::string& path, struct stat* status = nullptr);

// Reads the regular file at `path` whole, when it holds at most `maxBytes`. Empty when it cannot be
// opened or read; errno then tells why (EFBIG: larger than `maxBytes`).
std::optional<std::string> readRegularFile(const std::string& path, std::uint64_t maxBytes);

}  // namespace rimok
