#include "base/atomic_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

namespace rimok {

namespace {

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string tempNameFor(const std::string& path) {
    static std::mt19937_64 random{std::random_device{}()};
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Hidden, and marked as ours, so that a crash between open and rename leaves nothing that looks like
    // the real file.
    return folder + "." + name + ".rimok-" + std::to_string(random() % 1000000000000ull);
}

}  // namespace

AtomicFile::AtomicFile(std::string path) : path_(std::move(path)) {
    struct stat target {};
    const bool exists = ::stat(path_.c_str(), &target) == 0;
    if (exists && S_ISDIR(target.st_mode)) {
        error_ = EISDIR;
        failure_ = Failure::Create;
        return;
    }
    // Renaming over the target needs only the folder's permission; a file the user has made read-only
    // is refused as a write in place would refuse it, so that it keeps its content.
    if (exists && ::faccessat(AT_FDCWD, path_.c_str(), W_OK, AT_EACCESS) != 0) {
        error_ = errno;
        failure_ = Failure::Create;
        return;
    }
    for (int attempt = 0; attempt < 16 && fd_ < 0; ++attempt) {
        tempPath_ = tempNameFor(path_);
        fd_ = ::open(tempPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd_ < 0) {
        error_ = errno;
        failure_ = Failure::Create;
        tempPath_.clear();
        return;
    }
    // The file keeps its mode; a new one gets the usual 0666 less the umask that open applied.
    if (exists && ::fchmod(fd_, target.st_mode & 07777) != 0) {
        failWith(Failure::Create);
    }
}

AtomicFile::~AtomicFile() {
    if (!committed_) {
        discard();
    }
}

void AtomicFile::failWith(Failure failure) {
    if (failure_ == Failure::None) {
        failure_ = failure;
        error_ = errno;
    }
}

void AtomicFile::discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!tempPath_.empty()) {
        ::unlink(tempPath_.c_str());
        tempPath_.clear();
    }
}

bool AtomicFile::write(const void* data, std::size_t size) {
    if (failure_ != Failure::None) {
        return false;
    }
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd_, p, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            if (n == 0) {
                errno = ENOSPC;
            }
            failWith(Failure::Write);
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

AtomicFile::Failure AtomicFile::commit() {
    if (failure_ == Failure::None && ::fsync(fd_) != 0) {
        failWith(Failure::Write);
    }
    if (failure_ == Failure::None) {
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) {
            failWith(Failure::Write);
        }
    }
    if (failure_ == Failure::None && ::rename(tempPath_.c_str(), path_.c_str()) != 0) {
        failWith(Failure::Create);
    }
    if (failure_ != Failure::None) {
        discard();
        return failure_;
    }
    committed_ = true;
    tempPath_.clear();
    // The rename is durable only once the folder is on disk; a failure here no longer changes the result.
    const int dir = ::open(folderOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return Failure::None;
}

}  // namespace rimok
