// SPDX-License-Identifier: MIT
#include "tests/base/sync_calls.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace rimok::faults {

namespace {

// Puts wrappers before the C library's fsync, fdatasync and rename that record the device and
// inode of the file concerned, then forward the call. One mutex guards the list and the flag that
// says whether to record. Making a SyncCallLog empties the list and sets the flag; ending it
// undoes both.
std::mutex lock;
bool noting = false;
std::vector<SyncCall> noted;

void note(SyncCall call) {
    const std::lock_guard<std::mutex> guard(lock);
    if (noting) {
        noted.push_back(std::move(call));
    }
}

// The C library's own function of that name.
template <typename Function>
Function next(const char* name) {
    // RTLD_NEXT skips this program's own definition; finding that one would make the wrapper call
    // itself forever.
    void* found = ::dlsym(RTLD_NEXT, name);
    if (!found) {
        std::fprintf(stderr, "sync_calls: no %s after the program's own\n", name);
        std::abort();
    }
    return reinterpret_cast<Function>(found);
}

int noteSync(int fd, const char* name) {
    struct stat file {};
    // A bad descriptor is not noted but still forwarded, so the caller gets the real error.
    if (::fstat(fd, &file) == 0) {
        note({SyncCall::Kind::Sync, file.st_dev, file.st_ino, {}});
    }
    using Sync = int (*)(int);
    return next<Sync>(name)(fd);
}

}  // namespace

SyncCallLog::SyncCallLog() {
    const std::lock_guard<std::mutex> guard(lock);
    noted.clear();
    noting = true;
}

SyncCallLog::~SyncCallLog() {
    const std::lock_guard<std::mutex> guard(lock);
    noting = false;
    noted.clear();
}

std::vector<SyncCall> SyncCallLog::calls() const {
    const std::lock_guard<std::mutex> guard(lock);
    return noted;
}

}  // namespace rimok::faults

extern "C" int fsync(int fd) {
    return rimok::faults::noteSync(fd, "fsync");
}

extern "C" int fdatasync(int fd) {
    return rimok::faults::noteSync(fd, "fdatasync");
}

extern "C" int rename(const char* from, const char* to) noexcept {
    struct stat file {};
    // Looked up before the rename, while the old name still exists; lstat because rename moves a
    // symbolic link itself.
    if (::lstat(from, &file) == 0) {
        rimok::faults::note({rimok::faults::SyncCall::Kind::Rename, file.st_dev, file.st_ino, to});
    }
    using Rename = int (*)(const char*, const char*);
    return rimok::faults::next<Rename>("rename")(from, to);
}
