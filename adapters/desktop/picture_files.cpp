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

// The names in the record of the copies shown last, one a line; none when there is no record we
// wrote. The record is only a hint, so anything odd in its place (a FIFO that would block, a link to a
// device that never ends, a huge file) reads as no record, at once and at the cost of a few bytes.
std::vector<std::string> recordedNames(const std::string& record) {
    // Our record holds a name of a few dozen bytes for each monitor.
    constexpr std::size_t kMaxRecordBytes = 4096;
    FileDescriptor file(openRegularFile(record));
    if (file.get() < 0) {
        return {};
    }
    std::vector<char> bytes(kMaxRecordBytes + 1);
    std::size_t size = 0;
    for (;;) {
        const ssize_t n = ::read(file.get(), bytes.data() + size, bytes.size() - size);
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
        if (size == bytes.size()) {
            return {};
        }
    }
    std::vector<std::string> names;
    for (std::string_view text(bytes.data(), size); !text.empty();) {
        const std::string_view line = text.substr(0, text.find('\n'));
        if (copyNumber(line)) {
            names.emplace_back(line);
        }
        text.remove_prefix(std::min(text.size(), line.size() + 1));
    }
    return names;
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
    const Result<std::vector<std::string>> copies = freshCopies({picture});
    if (!copies) {
        return Failure{copies.reason()};
    }
    return copies.value().front();
}

Result<std::vector<std::string>> freshCopies(const std::vector<std::string>& pictures) {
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
    std::vector<std::string> last = recordedNames(record);
    unsigned long highest = 0;
    for (const std::string& name : last) {
        highest = std::max(highest, *copyNumber(name));
    }
    std::vector<std::string> found;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            if (const auto number = copyNumber(entry->d_name)) {
                found.emplace_back(entry->d_name);
                highest = last.empty() ? std::max(highest, *number) : highest;
            }
        }
        ::closedir(dir);
    }
    // Without a record (a first run, or it was lost) the highest number found counts as shown.
    if (last.empty() && highest > 0) {
        last.push_back(copyName(highest));
    }
    std::vector<std::string> names;
    std::vector<std::string> copies;
    for (const std::string& picture : pictures) {
        names.push_back(copyName(highest + 1 + names.size()));
        Result<std::string> copy = copyIntoFolder(picture, folder, names.back());
        if (!copy) {
            // The copies made of this set were never shown: the next set takes their names again.
            return Failure{copy.reason()};
        }
        copies.push_back(*copy);
    }
    std::string lines;
    for (const std::string& name : names) {
        lines += (lines.empty() ? "" : "\n") + name;
    }
    AtomicFile out(record);
    out.write(lines.data(), lines.size());
    out.commit();
    // The set shown until now may still be on the screen while the desktop loads the new one; older
    // copies are no longer anybody's.
    for (const std::string& old : found) {
        if (std::ranges::find(names, old) == names.end() && std::ranges::find(last, old) == last.end()) {
            ::unlink((folder + "/" + old).c_str());
        }
    }
    return copies;
}

Result<std::string> runtimeCopy(const std::string& picture) {
    const std::string runtime = env("XDG_RUNTIME_DIR");
    if (runtime.empty() || runtime[0] != '/') {
        return Failure{"XDG_RUNTIME_DIR is not set"};
    }
    return copyIntoFolder(picture, runtime + "/rimok", "RIMOK00.BMP");
}

}  // namespace rimok
