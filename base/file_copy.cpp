// SPDX-License-Identifier: MIT
#include "base/file_copy.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace rimok {

namespace {

constexpr std::size_t kBufferBytes = 256 * 1024;

// The fallback of copyFileBytes. It stops at the first failed read or write, leaving errno as
// preadAll or pwriteAll set it.
bool copyThroughBuffer(int from, std::uint64_t fromAt, int to, std::uint64_t toAt, std::uint64_t length) {
    const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(length, kBufferBytes));
    // The buffer starts uninitialised, which is fine because preadAll fills all `n` bytes before
    // pwriteAll reads them.
    const auto buffer = std::make_unique_for_overwrite<char[]>(size);
    while (length > 0) {
        // The last pass takes what is left: 600 KiB goes as 256, 256 and 88.
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(length, size));
        if (!preadAll(from, buffer.get(), n, fromAt) || !pwriteAll(to, buffer.get(), n, toAt)) {
            return false;
        }
        fromAt += n;
        toAt += n;
        length -= n;
    }
    return true;
}

}  // namespace

// Repeats `transfer` (pread or pwrite) until every byte is moved; a transfer of nothing fails with
// `stalled` (the end of the file, or a full disk).
template <typename Byte, typename Transfer>
bool transferAll(Byte* p, std::size_t size, std::uint64_t at, int stalled, Transfer transfer) {
    while (size > 0) {
        const ssize_t n = transfer(p, size, static_cast<off_t>(at));
        // An interrupted call moved nothing, so the same range is asked for again.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // A return of 0 leaves errno alone; without this the caller would see a stale value.
            if (n == 0) {
                errno = stalled;
            }
            return false;
        }
        // After a short transfer the rest is asked for: 100 bytes moved of 300 leaves 200, at `at`
        // + 100.
        p += n;
        at += static_cast<std::uint64_t>(n);
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool preadAll(int fd, void* data, std::size_t size, std::uint64_t at) {
    return transferAll(static_cast<char*>(data), size, at, ENODATA,
                       [fd](char* p, std::size_t n, off_t offset) { return ::pread(fd, p, n, offset); });
}

bool pwriteAll(int fd, const void* data, std::size_t size, std::uint64_t at) {
    return transferAll(
        static_cast<const char*>(data), size, at, ENOSPC,
        [fd](const char* p, std::size_t n, off_t offset) { return ::pwrite(fd, p, n, offset); });
}

// A length of 0 succeeds without a system call. On failure, bytes already copied stay in `to`.
bool copyFileBytes(int from, std::uint64_t fromAt, int to, std::uint64_t toAt, std::uint64_t length) {
    while (length > 0) {
        // The kernel advances these two copies, not the files' offsets, so they are set afresh
        // from the running positions on each pass.
        auto in = static_cast<off_t>(fromAt);
        auto out = static_cast<off_t>(toAt);
        const ssize_t n = ::copy_file_range(from, &in, to, &out, static_cast<std::size_t>(length), 0);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // These errors are taken to mean that the kernel cannot copy between this pair. The
        // positions and length have already moved past what was copied, so the fallback carries on
        // from there.
        if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL)) {
            return copyThroughBuffer(from, fromAt, to, toAt, length);
        }
        if (n <= 0) {
            // Nothing copied with bytes still wanted means `from` ended early, reported as
            // preadAll reports it.
            if (n == 0) {
                errno = ENODATA;
            }
            return false;
        }
        fromAt += static_cast<std::uint64_t>(n);
        toAt += static_cast<std::uint64_t>(n);
        length -= static_cast<std::uint64_t>(n);
    }
    return true;
}

}  // namespace rimok
