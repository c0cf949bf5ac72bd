// SPDX-License-Identifier: MIT
#include "base/regular_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace rimok {

// Both functions judge a file through its open descriptor, so the type and size checked belong to
// the very file that is read, even if the path is replaced meanwhile. Reading takes that size only
// as a first guess and goes on until read returns 0.
int openRegularFile(const std::string& path, struct stat* status) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        // Set after close, which may change errno itself.
        errno = EINVAL;
        return -1;
    }
    if (status) {
        *status = st;
    }
    return fd;
}

std::optional<std::string> readRegularFile(const std::string& path, std::uint64_t maxBytes) {
    struct stat st {};
    const FileDescriptor fd(openRegularFile(path, &st));
    if (fd.get() < 0) {
        return std::nullopt;
    }
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        errno = EFBIG;
        return std::nullopt;
    }
    // Room for what the file claims and one byte more, so that a file that grew meanwhile shows.
    std::string bytes(static_cast<std::size_t>(st.st_size) + 1, '\0');
    std::size_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            // A claimed size of 10 gives 11 bytes of room; filling them means the file grew:
            // refused if maxBytes is 10, doubled to 22 if it is 15.
            if (bytes.size() > maxBytes) {
                errno = EFBIG;
                return std::nullopt;
            }
            bytes.resize(bytes.size() * 2);
        }
        const ssize_t n = ::read(fd.get(), bytes.data() + filled, bytes.size() - filled);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        filled += static_cast<std::size_t>(n);
    }
    // Doubling can overshoot the limit: those 22 bytes could end up holding 20, above a maxBytes
    // of 15.
    if (filled > maxBytes) {
        errno = EFBIG;
        return std::nullopt;
    }
    bytes.resize(filled);
    return bytes;
}

}  // namespace rimok
