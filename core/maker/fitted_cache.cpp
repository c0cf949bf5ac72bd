// SPDX-License-Identifier: MIT
#include "core/maker/fitted_cache.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "base/bmp.h"
#include "base/bmp_format.h"
#include "base/file_copy.h"
#include "base/file_descriptor.h"
#include "base/file_identity.h"
#include "base/folders.h"
#include "base/regular_file.h"
#include "base/trace.h"

namespace rimok {

namespace {

// Changed whenever the fitting or the way the cache is kept changes, so that no entry of an earlier
// form is taken for one of this.
constexpr std::string_view kFittingVersion = "fit 1";

// The parts of the base file hashed into the key: a file rewritten in place whose times were set
// back still shows at its ends, where the headers and the last rows lie.
constexpr std::size_t kHashedEnd = 64 * 1024;

// FNV-1a, 64 bits: the key's parts, and the key itself for the entry's name.
std::uint64_t hashed(std::string_view bytes, std::uint64_t hash = 14695981039346656037ull) {
    for (const char byte : bytes) {
        hash = (hash ^ static_cast<unsigned char>(byte)) * 1099511628211ull;
    }
    return hash;
}

std::string hex(std::uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

// The cache folder, made when missing; nothing unless it is a folder of the user's that only they
// can open, so that nobody else can plant or swap an entry.
std::optional<std::string> CacheFolder(const std::string& cacheHome) {
    if (cacheHome.empty() || cacheHome[0] != '/') {
        return std::nullopt;
    }
    const std::string folder = cacheHome + "/rimok";
    struct stat status {};
    if (::lstat(folder.c_str(), &status) != 0 && !(makeFolders(folder) && ::lstat(folder.c_str(), &status) == 0)) {
        return std::nullopt;
    }
    if (!S_ISDIR(status.st_mode) || status.st_uid != ::geteuid() || (status.st_mode & 077) != 0) {
        traceStage("fitted-cache-folder-refused");
        return std::nullopt;
    }
    return folder;
}

// Entry names: the key's hash, the base picture's own size.
std::string EntryName(const std::string& key, PictureSize base) {
    return hex(hashed(key)) + "." + std::to_string(base.width) + "x" + std::to_string(base.height) + ".bmp";
}

std::optional<PictureSize> BaseSizeInName(std::string_view name, std::string_view hashPart) {
    if (!name.starts_with(hashPart) || name.size() <= hashPart.size() + 1 || name[hashPart.size()] != '.' ||
        !name.ends_with(".bmp")) {
        return std::nullopt;
    }
    int width = 0;
    int height = 0;
    char tail[8] = {};
    const std::string rest(name.substr(hashPart.size() + 1));
    if (std::sscanf(rest.c_str(), "%dx%d.%4s", &width, &height, tail) != 3 || std::string_view(tail) != "bmp" ||
        width <= 0 || height <= 0) {
        return std::nullopt;
    }
    return PictureSize{width, height};
}

bool IsEntryName(std::string_view name) {
    return name.size() > 17 && name.substr(0, 16).find_first_not_of("0123456789abcdef") == std::string_view::npos &&
           BaseSizeInName(name, name.substr(0, 16)).has_value();
}

// Whether the file is an entry this user made: a regular file of theirs, with one name, closed to
// others, a whole 24-bit BMP of the screen's size and nothing more.
bool SoundEntry(const std::string& path, PictureSize screen) {
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (file.get() < 0 || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_uid != ::geteuid() || (status.st_mode & 077) != 0 || status.st_nlink != 1) {
        return false;
    }
    const std::optional<PlainBmp> layout = readPlainBmpLayout(file.get(), static_cast<std::uint64_t>(status.st_size));
    return layout && layout->width == screen.width && layout->height == screen.height &&
           layout->dataAt == kBmpHeadersSize &&
           static_cast<std::uint64_t>(status.st_size) == kBmpHeadersSize + layout->imageSize();
}

struct Entry {
    std::string path;
    std::int64_t usedNs = 0;
};

// Drops the least recently used entries beyond the few kept.
void DropOldest(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
        return;
    }
    std::vector<Entry> entries;
    while (const dirent* item = ::readdir(dir)) {
        if (!IsEntryName(item->d_name)) {
            continue;
        }
        Entry entry{folder + "/" + item->d_name, 0};
        struct stat status {};
        if (::lstat(entry.path.c_str(), &status) == 0) {
            entry.usedNs = identityOf(status).modifiedNs;
            entries.push_back(std::move(entry));
        }
    }
    ::closedir(dir);
    if (entries.size() <= kMaxFittedEntries) {
        return;
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.usedNs > b.usedNs; });
    for (std::size_t i = kMaxFittedEntries; i < entries.size(); ++i) {
        ::unlink(entries[i].path.c_str());
    }
}

}  // namespace

std::optional<std::string> FittedPictureKey(const std::string& basePath, PictureSize screen, std::string_view version) {
    struct stat status {};
    const FileDescriptor file(openRegularFile(basePath, &status));
    if (file.get() < 0) {
        return std::nullopt;
    }
    const FileIdentity identity = identityOf(status);
    const std::size_t headBytes = static_cast<std::size_t>(std::min<std::uint64_t>(identity.size, kHashedEnd));
    std::string head(headBytes, '\0');
    std::string tail(headBytes, '\0');
    if (!preadAll(file.get(), head.data(), head.size(), 0) ||
        !preadAll(file.get(), tail.data(), tail.size(), identity.size - tail.size())) {
        return std::nullopt;
    }
    return "rimok fitted picture\ndevice=" + std::to_string(identity.device) + "\ninode=" +
           std::to_string(identity.inode) + "\nsize=" + std::to_string(identity.size) + "\nmodified=" +
           std::to_string(identity.modifiedNs) + "\nchanged=" + std::to_string(identity.changedNs) +
           "\nhead=" + hex(hashed(head)) + "\ntail=" + hex(hashed(tail)) + "\nscreen=" +
           std::to_string(screen.width) + "x" + std::to_string(screen.height) + "\nversion=" +
           std::string(kFittingVersion) + "; " + std::string(version) + "\n";
}

std::optional<FittedEntry> FindFittedPicture(const std::string& cacheHome, const std::string& key, PictureSize screen) {
    const std::optional<std::string> folder = CacheFolder(cacheHome);
    if (!folder) {
        return std::nullopt;
    }
    DIR* dir = ::opendir(folder->c_str());
    if (!dir) {
        return std::nullopt;
    }
    const std::string hashPart = hex(hashed(key));
    std::optional<FittedEntry> found;
    while (const dirent* item = ::readdir(dir)) {
        if (const std::optional<PictureSize> base = BaseSizeInName(item->d_name, hashPart)) {
            found = FittedEntry{*folder + "/" + item->d_name, *base};
            break;
        }
    }
    ::closedir(dir);
    if (!found || !SoundEntry(found->path, screen)) {
        traceStage(found ? "fitted-cache-unsound" : "fitted-cache-missed");
        return std::nullopt;
    }
    return found;
}

void MarkFittedPictureUsed(const FittedEntry& entry) {
    // Its modification time is its last use: what DropOldest goes by.
    ::utimensat(AT_FDCWD, entry.path.c_str(), nullptr, AT_SYMLINK_NOFOLLOW);
}

void KeepFittedPicture(const std::string& cacheHome, const std::string& key, const Picture& fitted, PictureSize base) {
    const std::optional<std::string> folder = CacheFolder(cacheHome);
    if (!folder || fitted.pixels.empty()) {
        return;
    }
    const std::string path = *folder + "/" + EntryName(key, base);
    // The atomic save keeps the mode of the file it replaces: made first as 0600, the entry is never
    // readable by others, whatever the umask.
    ::close(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    try {
        saveBmpFile(fitted, path, path);
        ::chmod(path.c_str(), 0600);
        traceStage("fitted-cache-kept");
    } catch (const std::exception&) {
        ::unlink(path.c_str());
        return;
    }
    DropOldest(*folder);
}

}  // namespace rimok
