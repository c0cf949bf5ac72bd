// SPDX-License-Identifier: MIT
#pragma once
// Finding and starting rimok-install-wallpaper, the program that installs for rimok-render.

#include <string>
#include <vector>

namespace rimok {

// The installing program found for this one, or why there is none to run.
struct InstallerProgram {
    std::string path;     // the program's real path, empty when none may be run
    std::string refusal;  // why not, for stderr, when path is empty
};

// Where the installing program lies: beside this program (the build folder), or in
// ../libexec/rimok from it (as installed). Taken from this program's own path, never from the
// environment. The first that exists is the one: it is run only when no one but root and us can
// change what runs, the program and its folder owned by root or us and writable by no one else, every
// folder above them likewise (or sticky, whose entries only their owners may replace). A copy of
// rimok-render in a shared folder would otherwise run whatever another user put beside it.
InstallerProgram installerProgram();

// Replaces this process by the installing program for the picture at `path` (on disk). Returns only
// when that cannot be done, throwing the cannot-install error with `shownPath`.
// `monitors`: on a desktop of several monitors, each one's picture (see MonitorPictureArguments).
[[noreturn]] void execInstaller(const std::string& path, const std::string& shownPath,
                                const std::vector<std::string>& monitors = {});

}  // namespace rimok
