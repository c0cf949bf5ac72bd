// SPDX-License-Identifier: MIT
#pragma once
// Which file, in which state: what tells that a file is still the one read before. A file rewritten
// in place keeps its device, inode and (it may be) its size and modification time, which anyone can
// set back; its change time moves with every write and only the kernel sets it.

#include <sys/stat.h>

#include <cstdint>

namespace rimok {

struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;

    bool operator==(const FileIdentity&) const = default;
};

inline FileIdentity identityOf(const struct stat& status) {
    const auto ns = [](const timespec& t) { return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; };
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
            static_cast<std::uint64_t>(status.st_size), ns(status.st_mtim), ns(status.st_ctim)};
}

}  // namespace rimok
