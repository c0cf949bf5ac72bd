// SPDX-License-Identifier: MIT
#include "adapters/desktop/picture_files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>
#include <vector>

#include "base/atomic_save.h"
#include "base/folders.h"
#include "base/regular_file.h"

namespace rimok {

namespace {

std::string env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

Result<std::string> copyInto(const std::string& picture, const std::string& target) {
    std::ifstream in(picture, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.is_open() || in.bad()) {
        return Failure{"cannot read " + picture};
    }
    AtomicFile out(target);
    out.write(bytes.data(), bytes.size());
    if (out.commit() != AtomicFile::Failure::None) {
        return Failure{"cannot write " + target + ": " + std::strerror(out.error())};
    }
    return target;
}

Result<std::string> copyIntoFolder(const std::string& picture, const std::string& folder,
                                   const std::string& name) {
    if (!makeFolders(folder)) {
        return Failure{"cannot make the folder " + folder + ": " + std::strerror(errno)};
    }
    return copyInto(picture, folder + "/" + name);
}

// Copies are RIMOK-<number>.BMP, the number one higher each time.
std::string copyName(unsigned long number) {
    return "RIMOK-" + std::to_string(number) + ".BMP";
}

std::optional<unsigned long> copyNumber(std::string_view name) {
    constexpr std::string_view kPrefix = "RIMOK-", kSuffix = ".BMP";
    if (name.size() <= kPrefix.size() + kSuffix.size() || name.substr(0, kPrefix.size()) != kPrefix ||
        name.substr(name.size() - kSuffix.size()) != kSuffix) {
        return std::nullopt;
    }
    const std::string_view digits =
        name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
    if (digits.size() > 18 || digits.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    return std::stoul(std::string(digits));
}

// The name in the record of the copy shown last; empty when there is no record we wrote. The record
// is only a hint, so anything odd in its place (a FIFO that would block, a link to a device that never
// ends, a huge file) reads as no record, at once and at the cost of a few bytes.
std::string recordedName(const std::string& record) {
    // Our record holds one name of a few dozen bytes and a line end.
    constexpr std::size_t kMaxRecordBytes = 64;
    FileDescriptor file(openRegularFile(record));
    if (file.get() < 0) {
        return {};
    }
    char bytes[kMaxRecordBytes + 1];
    std::size_t size = 0;
    for (;;) {
        const ssize_t n = ::read(file.get(), bytes + size, sizeof bytes - size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return {};
        }
        if (n == 0) {
            break;
        }
        size += static_cast<std::size_t>(n);
        if (size == sizeof bytes) {
            return {};
        }
    }
    const std::string_view text(bytes, size);
    return std::string(text.substr(0, text.find('\n')));
}

}  // namespace

std::string absolutePath(const std::string& path) {
    if (!path.empty() && path[0] == '/') {
        return path;
    }
    char* here = ::getcwd(nullptr, 0);
    std::string out = here ? here : "/";
    std::free(here);
    if (out.back() != '/') {
        out += '/';
    }
    return out + (path.rfind("./", 0) == 0 ? path.substr(2) : path);
}

Result<std::string> freshCopy(const std::string& picture) {
    std::string folder = env("XDG_DATA_HOME");
    if (folder.empty() || folder[0] != '/') {
        const std::string home = env("HOME");
        if (home.empty()) {
            return Failure{"neither XDG_DATA_HOME nor HOME is set"};
        }
        folder = home + "/.local/share";
    }
    folder += "/rimok";
    const std::string record = folder + "/LAST";
    std::string last = recordedName(record);
    const auto lastNumber = copyNumber(last);
    unsigned long highest = lastNumber.value_or(0);
    std::vector<std::string> copies;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            if (const auto number = copyNumber(entry->d_name)) {
                copies.emplace_back(entry->d_name);
                highest = lastNumber ? highest : std::max(highest, *number);
            }
        }
        ::closedir(dir);
    }
    // Without a record (a first run, or it was lost) the highest number found counts as shown.
    if (!lastNumber) {
        last = highest > 0 ? copyName(highest) : std::string();
    }
    const std::string name = copyName(highest + 1);
    auto copy = copyIntoFolder(picture, folder, name);
    if (copy) {
        AtomicFile out(record);
        out.write(name.data(), name.size());
        out.commit();
        // The one shown until now may still be on the screen while the desktop loads the new one;
        // older ones are no longer anybody's.
        for (const auto& old : copies) {
            if (old != name && old != last) {
                ::unlink((folder + "/" + old).c_str());
            }
        }
    }
    return copy;
}

Result<std::string> runtimeCopy(const std::string& picture) {
    const std::string runtime = env("XDG_RUNTIME_DIR");
    if (runtime.empty() || runtime[0] != '/') {
        return Failure{"XDG_RUNTIME_DIR is not set"};
    }
    return copyIntoFolder(picture, runtime + "/rimok", "RIMOK00.BMP");
}

}  // namespace rimok
