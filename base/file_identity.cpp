// SPDX-License-Identifier: MIT
#include "base/file_identity.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace rimok {

namespace {

std::int64_t nanoseconds(const struct timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

}  // namespace

std::int64_t fileClockNow() {
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return nanoseconds(now);
}

bool changesWouldShow(const FileIdentity& identity, std::int64_t clockBeforeNs) {
    // A time ahead of the clock (a file from a machine whose clock ran ahead, the clock set back, a
    // faked clock) is as good as one well behind it: a write from now on would give a time of now.
    const std::int64_t latest = std::max(identity.modifiedNs, identity.changedNs);
    return latest + kFileClockTickNs <= clockBeforeNs || latest > clockBeforeNs + kFileClockTickNs;
}

void waitUntilChangesWouldShow(const std::string& path) {
    // The clock read here moves in ticks too, so a single sleep may wake a moment short of the mark.
    constexpr int kLooks = 10;
    for (int look = 0; look < kLooks; ++look) {
        const std::int64_t clock = fileClockNow();
        const std::optional<FileIdentity> identity = identityOfPath(path);
        if (!identity || changesWouldShow(*identity, clock)) {
            return;
        }
        const std::int64_t left =
            std::max(identity->modifiedNs, identity->changedNs) + kFileClockTickNs - clock;
        std::this_thread::sleep_for(
            std::chrono::nanoseconds(std::clamp(left, kFileClockTickNs / 20, kFileClockTickNs)));
    }
}

std::optional<FileIdentity> identityOfPath(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        return std::nullopt;
    }
    return identityOf(status);
}

std::optional<FileIdentity> identityOfOpenFile(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        return std::nullopt;
    }
    return identityOf(status);
}

}  // namespace rimok
