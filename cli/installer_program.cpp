// SPDX-License-Identifier: MIT
#include "cli/installer_program.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "base/diagnostics.h"
#include "base/error.h"
#include "base/messages.h"

namespace rimok {

namespace {

constexpr char kInstallerName[] = "rimok-install-wallpaper";

std::string octal(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// Why someone other than root or us could change `path` (described by `status`), or empty. A sticky
// folder (`stickyWillDo`) may be writable by others, as only an entry's owner may replace it there.
std::string changeableByOthers(const std::filesystem::path& path, const struct stat& status,
                               bool stickyWillDo) {
    if (status.st_uid != 0 && status.st_uid != ::geteuid()) {
        return path.string() + " is owned by user " + std::to_string(status.st_uid) +
               ", neither root nor you";
    }
    // A link's own mode is always 0777 and means nothing; its text can never change.
    const bool writable = !S_ISLNK(status.st_mode) && (status.st_mode & (S_IWGRP | S_IWOTH));
    if (writable && !(stickyWillDo && (status.st_mode & S_ISVTX))) {
        return path.string() + " may be written by others (mode " + octal(status.st_mode) + ")";
    }
    return {};
}

// Why someone other than root or us could change the file `path` or its folders, or empty.
std::string fileChangeableByOthers(const std::filesystem::path& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
        return path.string() + ": " + std::strerror(errno);
    }
    if (std::string why = changeableByOthers(path, status, false); !why.empty()) {
        return why;
    }
    bool ownFolder = true;
    for (std::filesystem::path folder = path.parent_path();; folder = folder.parent_path()) {
        if (::stat(folder.c_str(), &status) != 0) {
            return folder.string() + ": " + std::strerror(errno);
        }
        if (std::string why = changeableByOthers(folder, status, !ownFolder); !why.empty()) {
            return why;
        }
        ownFolder = false;
        if (folder == folder.root_path()) {
            return {};
        }
    }
}

// Why the program at `candidate` must not be run, or empty: the name in its folder, and when that is
// a link (ours or root's, as the name's check says), the file it ends at.
std::string untrusted(const std::filesystem::path& candidate) {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::canonical(candidate.parent_path(), error);
    if (error) {
        return candidate.parent_path().string() + ": " + error.message();
    }
    const std::filesystem::path named = folder / candidate.filename();
    if (std::string why = fileChangeableByOthers(named); !why.empty()) {
        return why;
    }
    const std::filesystem::path real = std::filesystem::canonical(named, error);
    if (error) {
        return named.string() + ": " + error.message();
    }
    return real == named ? std::string() : fileChangeableByOthers(real);
}

}  // namespace

InstallerProgram installerProgram() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return {{}, std::string("cannot find this program's own path: ") + error.message()};
    }
    const std::filesystem::path folder = self.parent_path();
    for (const std::filesystem::path& candidate :
         {folder / kInstallerName, folder.parent_path() / "libexec" / "rimok" / kInstallerName}) {
        struct stat status {};
        if (::lstat(candidate.c_str(), &status) != 0) {
            continue;
        }
        if (std::string why = untrusted(candidate); !why.empty()) {
            return {{}, candidate.string() + " is not run: " + why};
        }
        const std::filesystem::path real = std::filesystem::canonical(candidate, error);
        if (error || ::access(real.c_str(), X_OK) != 0) {
            return {{},
                    "cannot run " + candidate.string() + ": " +
                        (error ? error.message() : std::string(std::strerror(errno)))};
        }
        return {real.string(), {}};
    }
    return {{}, std::string(kInstallerName) + " is not installed beside rimok-render"};
}

void execInstaller(const std::string& path, const std::string& shownPath, const std::vector<std::string>& monitors) {
    const InstallerProgram program = installerProgram();
    const std::string cannot = "the picture is saved as " + shownPath + ", but cannot be installed: ";
    if (program.path.empty()) {
        NoteOnStderr(cannot + program.refusal);
        fail(msg::kCannotInstall, shownPath);
    }
    const std::string absolute = std::filesystem::absolute(path).string();
    std::vector<char*> argv = {const_cast<char*>(program.path.c_str()), const_cast<char*>(absolute.c_str()),
                               const_cast<char*>(shownPath.c_str())};
    for (const std::string& argument : monitors) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    ::execv(program.path.c_str(), argv.data());
    NoteOnStderr(cannot + "cannot run " + program.path + ": " + std::strerror(errno));
    fail(msg::kCannotInstall, shownPath);
}

}  // namespace rimok
