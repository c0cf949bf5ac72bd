// SPDX-License-Identifier: MIT
#include "core/settings/settings_location.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>

#include "core/settings/settings.h"
#include "core/state/world.h"

namespace rimok {

namespace {

std::optional<std::string> realPath(const std::string& path) {
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    if (!resolved) {
        return std::nullopt;
    }
    return std::string(resolved.get());
}

// The first part of `path` below `root`, or nothing when `path` is not below it.
std::optional<std::string_view> topFolderBelow(std::string_view path, std::string_view root) {
    if (root == "/") {
        root = "";
    }
    if (path.substr(0, root.size()) != root || path.size() <= root.size() || path[root.size()] != '/') {
        return std::nullopt;
    }
    const std::string_view rest = path.substr(root.size() + 1);
    return rest.substr(0, rest.find('/'));
}

bool isSystemFolder(const std::string& folder, const std::string& systemRoot) {
    const auto root = realPath(systemRoot.empty() ? std::string("/") : systemRoot);
    if (!root) {
        return false;
    }
    const auto top = topFolderBelow(folder, *root);
    if (!top) {
        return false;
    }
    constexpr std::array<std::string_view, 6> kSystemFolders = {"usr", "bin", "sbin", "opt", "snap", "nix"};
    for (const std::string_view name : kSystemFolders) {
        if (*top == name) {
            return true;
        }
    }
    // lib, lib32, lib64, libx32, ...
    return top->substr(0, 3) == "lib";
}

}  // namespace

bool isPortableCopyFolder(const std::string& folder, const std::string& systemRoot) {
    const auto real = realPath(folder);
    if (!real) {
        return false;
    }
    struct stat st {};
    if (::stat(real->c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
        return false;
    }
    // Writable by the user as the program runs (root included, unless the file system is read-only).
    if (::faccessat(AT_FDCWD, real->c_str(), W_OK, AT_EACCESS) != 0) {
        return false;
    }
    return !isSystemFolder(*real, systemRoot);
}

bool isOwnSettingsFile(const std::string& path) {
    // The name beside the program and the file it leads to, both the user's: a link planted by
    // another user, or one that leads to a file of theirs, makes no copy portable.
    struct stat entry {};
    struct stat file {};
    return ::lstat(path.c_str(), &entry) == 0 && entry.st_uid == ::geteuid() &&
           ::stat(path.c_str(), &file) == 0 && S_ISREG(file.st_mode) && file.st_uid == ::geteuid();
}

std::string settingsFileLocation(const World& world, const std::string& systemRoot) {
    if (!world.iniOverride.empty()) {
        return world.iniOverride;
    }
    // A copy becomes portable only by the user putting a settings file beside it; a program merely
    // run from a folder of the user's own (~/.local/bin, ~/bin) keeps its settings where every
    // installed copy does, and never leaves a file among the user's programs.
    const auto slash = world.programPath.rfind('/');
    if (slash != std::string::npos) {
        const std::string folder = world.programPath.substr(0, slash + 1);
        if (isPortableCopyFolder(folder, systemRoot) && isOwnSettingsFile(folder + kIniFileName)) {
            return folder + kIniFileName;
        }
    }
    return world.configHome + "/rimok/" + kIniFileName;
}

}  // namespace rimok
