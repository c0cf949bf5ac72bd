// SPDX-License-Identifier: MIT
#pragma once
// Which file, in which state: what tells that a file is still the one read before. A file rewritten
// in place keeps its device, inode and (it may be) its size and modification time, which anyone can
// set back; its change time moves with every write and only the kernel sets it. Equal identities read
// at two moments mean the file was neither replaced nor written in between, so a reader that compares
// them before and after reading knows it read one state whole.

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>

namespace rimok {

struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;

    bool operator==(const FileIdentity&) const = default;
    // The same file, whatever its content now.
    bool sameFile(const FileIdentity& other) const { return device == other.device && inode == other.inode; }
};

inline FileIdentity identityOf(const struct stat& status) {
    const auto ns = [](const timespec& t) { return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; };
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
            static_cast<std::uint64_t>(status.st_size), ns(status.st_mtim), ns(status.st_ctim)};
}

// The file at `path` (UTF-8 on disk, links followed); nothing when it cannot be reached.
std::optional<FileIdentity> identityOfPath(const std::string& path);
// The open file `fd`; nothing when fstat fails.
std::optional<FileIdentity> identityOfOpenFile(int fd);

// A file's times come from a clock that moves in ticks of a few milliseconds, so a file written in the
// tick in which its identity is read may be written again with the same times. Its identity can tell
// later changes only once its last change lies a tick or more away from the clock: read fileClockNow()
// first, then the identity, and ask changesWouldShow().
inline constexpr std::int64_t kFileClockTickNs = 20'000'000;  // above the kernel's coarsest tick (10 ms)
std::int64_t fileClockNow();
bool changesWouldShow(const FileIdentity& identity, std::int64_t clockBeforeNs);
// Waits until changes of the file at `path` would show, a few ticks at most: a file written a moment
// ago is then read a moment later, rather than read again or refused.
void waitUntilChangesWouldShow(const std::string& path);

}  // namespace rimok
