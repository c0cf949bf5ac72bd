// SPDX-License-Identifier: MIT
#include "base/atomic_save.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <random>
#include <string_view>

#include "base/regular_file.h"

namespace rimok {

namespace {

// As many links as the kernel follows before it reports a loop.
constexpr int kMaxLinks = 40;
constexpr std::string_view kTempMark = ".rimok-";
constexpr std::size_t kTempDigits = 16;
constexpr std::size_t kMaxTempDigits = 20;  // earlier versions wrote fewer digits; theirs count as ours too

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string inFolder(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// Hidden, and marked as ours, so that a name that outlives its save never looks like the real file and
// the next save can tell it from everything else in the folder.
std::string tempNameFor(const std::string& target) {
    static std::mt19937_64 random{std::random_device{}()};
    std::string digits = std::to_string(random() % 10000000000000000ull);
    digits.insert(0, kTempDigits - digits.size(), '0');
    std::string name = nameOf(target);
    // A target whose name is near the longest allowed still gets a temporary: its name is cut.
    const std::size_t room = NAME_MAX - 1 - kTempMark.size() - kTempDigits;
    if (name.size() > room) {
        name.resize(room);
    }
    return inFolder(folderOf(target), "." + name + std::string(kTempMark) + digits);
}

bool isTemporaryName(std::string_view name) {
    const auto mark = name.rfind(kTempMark);
    if (name.size() < 2 || name[0] != '.' || mark == std::string_view::npos || mark < 1) {
        return false;
    }
    const std::string_view digits = name.substr(mark + kTempMark.size());
    return !digits.empty() && digits.size() <= kMaxTempDigits &&
           digits.find_first_not_of("0123456789") == std::string_view::npos;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether a save may go through the link `linkStatus` describes: only when it is ours or root's. Anyone
// who may write a folder may plant a link in it, named as the file we are about to save there, and
// pointing at any file of ours; following it would replace that file with our content (a picture whose
// pixel bytes the planter chose). The kernel's protected-links rule covers only sticky folders.
bool mayFollow(const struct stat& linkStatus) {
    return linkStatus.st_uid == ::geteuid() || linkStatus.st_uid == 0;
}

// The file at the end of `path`'s links (the path itself when it is no link), found or to be created;
// 0, or the errno that stops the search.
int resolveLinks(const std::string& path, std::string& target) {
    target = path;
    for (int followed = 0;; ++followed) {
        struct stat status {};
        if (::lstat(target.c_str(), &status) != 0) {
            return errno == ENOENT ? 0 : errno;
        }
        if (!S_ISLNK(status.st_mode)) {
            return 0;
        }
        if (followed == kMaxLinks) {
            return ELOOP;
        }
        if (!mayFollow(status)) {
            return EACCES;
        }
        std::string points(PATH_MAX, '\0');
        const ssize_t n = ::readlink(target.c_str(), points.data(), points.size());
        if (n < 0 || static_cast<std::size_t>(n) >= points.size()) {
            return n < 0 ? errno : ENAMETOOLONG;
        }
        // A link's text never changes, so the same link still there means the text read is the one
        // whose owner was checked, not that of a link put in its place meanwhile.
        struct stat after {};
        if (::lstat(target.c_str(), &after) != 0 || !sameFile(status, after)) {
            return EACCES;
        }
        points.resize(static_cast<std::size_t>(n));
        // A relative link is relative to the folder that holds it.
        target = points[0] == '/' ? points : inFolder(folderOf(target), points);
    }
}

// The mode a new file gets: 0666 less the umask, which only /proc tells without changing it.
mode_t newFileMode() {
    if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status)) {
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        }
        std::fclose(status);
        if (found) {
            return 0666 & ~static_cast<mode_t>(mask);
        }
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return 0666 & ~mask;
}

// A save holds an exclusive lock on its temporary from creating it to the rename; the kernel drops it
// when the process ends, however it ends. So a named temporary whose lock can be taken belongs to a save
// that is over: it was killed between naming its file and the rename, or ran where the file system has
// no unnamed files. Only regular files of our naming and our own user are touched.
void removeStaleTemporaries(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        if (!isTemporaryName(entry->d_name)) {
            continue;
        }
        const std::string path = inFolder(folder, entry->d_name);
        FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat opened {};
        struct stat named {};
        if (file.get() < 0 || ::fstat(file.get(), &opened) != 0 || !S_ISREG(opened.st_mode) ||
            opened.st_uid != ::geteuid() || ::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
            continue;
        }
        // The name must still be the file locked, or another save's fresh temporary could be hit.
        if (::lstat(path.c_str(), &named) == 0 && sameFile(opened, named)) {
            ::unlink(path.c_str());
        }
    }
    ::closedir(dir);
}

// Whether the file system offers no unnamed files, so that a named temporary must do.
bool lacksUnnamedFiles(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

}  // namespace

AtomicFile::AtomicFile(std::string path) : path_(std::move(path)) {
    if (const int error = resolveLinks(path_, target_)) {
        failWith(Failure::Create, error);
        return;
    }
    struct stat target {};
    const bool exists = ::stat(target_.c_str(), &target) == 0;
    if (exists && !S_ISREG(target.st_mode)) {
        failWith(Failure::Create, S_ISDIR(target.st_mode) ? EISDIR : EINVAL);
        return;
    }
    // Renaming over the target needs only the folder's permission; a file the user has made read-only
    // is refused as a write in place would refuse it, so that it keeps its content.
    if (exists && ::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) {
        failWith(Failure::Create, errno);
        return;
    }
    removeStaleTemporaries(folderOf(target_));
    if (!openTemporary()) {
        failWith(Failure::Create);
    }
}

bool AtomicFile::openTemporary() {
    // An unnamed file gets its name through /proc, or with root's right to link any open file; without
    // /proc mounted (a bare chroot or container) only a named temporary ends in a name.
    if (::access("/proc/self/fd", F_OK) == 0 || ::geteuid() == 0) {
        fd_ = ::open(folderOf(target_).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd_ >= 0) {
            // Locked before it has a name, so that no other save ever takes the name for a leftover.
            ::flock(fd_, LOCK_EX);
            return true;
        }
        if (!lacksUnnamedFiles(errno)) {
            return false;
        }
    }
    for (int attempt = 0; attempt < 16; ++attempt) {
        tempPath_ = tempNameFor(target_);
        fd_ = ::open(tempPath_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd_ < 0) {
            if (errno != EEXIST) {
                break;
            }
            continue;
        }
        // Another save may have found the name unlocked in the moment after it was made and removed
        // it; the lock counts only while the name is still this file.
        ::flock(fd_, LOCK_EX);
        struct stat opened {};
        struct stat named {};
        if (::fstat(fd_, &opened) == 0 && ::lstat(tempPath_.c_str(), &named) == 0 &&
            sameFile(opened, named)) {
            return true;
        }
        ::close(fd_);
        fd_ = -1;
    }
    tempPath_.clear();
    return false;
}

// Gives the complete unnamed temporary a fresh name of ours beside the target. A link cannot replace a
// name, so the rename that follows does that.
bool AtomicFile::nameTemporary() {
    const std::string procPath = "/proc/self/fd/" + std::to_string(fd_);
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string name = tempNameFor(target_);
        // AT_EMPTY_PATH needs CAP_DAC_READ_SEARCH; /proc works for everyone where it is mounted.
        if (::linkat(fd_, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0 ||
            (errno != EEXIST &&
             ::linkat(AT_FDCWD, procPath.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)) {
            tempPath_ = name;
            return true;
        }
        if (errno != EEXIST) {
            return false;
        }
    }
    return false;
}

AtomicFile::~AtomicFile() {
    if (!committed_) {
        discard();
    }
}

void AtomicFile::failWith(Failure failure) {
    failWith(failure, errno);
}

void AtomicFile::failWith(Failure failure, int error) {
    if (failure_ == Failure::None) {
        failure_ = failure;
        error_ = error;
    }
}

void AtomicFile::failWrite(int error) {
    failWith(Failure::Write, error);
}

void AtomicFile::discard() {
    if (!tempPath_.empty()) {
        ::unlink(tempPath_.c_str());
        tempPath_.clear();
    }
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

bool AtomicFile::write(const void* data, std::size_t size) {
    return writeAll(data, size, -1);
}

bool AtomicFile::writeAt(const void* data, std::size_t size, std::uint64_t offset) {
    return writeAll(data, size, static_cast<std::int64_t>(offset));
}

bool AtomicFile::writeAll(const void* data, std::size_t size, std::int64_t offset) {
    if (failure_ != Failure::None) {
        return false;
    }
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n =
            offset < 0 ? ::write(fd_, p, size) : ::pwrite(fd_, p, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            failWith(Failure::Write, n == 0 ? ENOSPC : errno);
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
        offset += offset < 0 ? 0 : n;
    }
    return true;
}

bool AtomicFile::truncate(std::uint64_t size) {
    if (failure_ != Failure::None) {
        return false;
    }
    if (::ftruncate(fd_, static_cast<off_t>(size)) != 0 ||
        ::lseek(fd_, static_cast<off_t>(size), SEEK_SET) < 0) {
        failWith(Failure::Write);
        return false;
    }
    return true;
}

AtomicFile::Failure AtomicFile::commit() {
    // The mode is the target's as it is now, given only now: until the content is complete the file
    // is readable by nobody else, whatever the target's mode.
    struct stat target {};
    const mode_t mode = ::stat(target_.c_str(), &target) == 0 ? target.st_mode & 07777 : newFileMode();
    struct stat own {};
    if (failure_ == Failure::None && ::fchmod(fd_, mode) != 0 &&
        // A file system without modes (a FAT stick) refuses even the mode it already shows.
        (::fstat(fd_, &own) != 0 || (own.st_mode & 07777) != mode)) {
        failWith(Failure::Create);
    }
    if (failure_ == Failure::None && ::fsync(fd_) != 0) {
        failWith(Failure::Write);
    }
    if (failure_ == Failure::None && tempPath_.empty() && !nameTemporary()) {
        failWith(Failure::Create);
    }
    if (failure_ == Failure::None && ::rename(tempPath_.c_str(), target_.c_str()) != 0) {
        failWith(Failure::Create);
    }
    if (failure_ != Failure::None) {
        discard();
        return failure_;
    }
    committed_ = true;
    tempPath_.clear();
    // Closed only now: the lock keeps the named temporary from being taken for a leftover until the
    // rename has used its name. Every byte is on disk by the fsync above, which reports what close
    // could.
    ::close(fd_);
    fd_ = -1;
    // The rename is durable only once the folder is on disk; a failure here no longer changes the result.
    const int dir = ::open(folderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return Failure::None;
}

}  // namespace rimok
