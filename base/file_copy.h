// SPDX-License-Identifier: MIT
#pragma once
// Copying a range of one file into another without passing the bytes through the program where the
// kernel can do it.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

namespace rimok {

// Copies `length` bytes from `from` at `fromAt` to `to` at `toAt` with copy_file_range, or with
// pread and pwrite where the file systems cannot (another file system, an old kernel). Neither
// file's offset moves, so other threads may read the same descriptors meanwhile. False, with errno
// set, on a failed read or write or when `from` ends early.
bool copyFileBytes(int from, std::uint64_t fromAt, int to, std::uint64_t toAt, std::uint64_t length);

// pread and pwrite of everything asked, retried after interruptions and short transfers; false, with
// errno set, on failure or (reading) at the end of the file.
bool preadAll(int fd, void* data, std::size_t size, std::uint64_t at);
bool pwriteAll(int fd, const void* data, std::size_t size, std::uint64_t at);

}  // namespace rimok
