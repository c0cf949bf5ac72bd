// SPDX-License-Identifier: MIT
#pragma once
// Finding and starting rimok-install-wallpaper, the program that installs for rimok-render.

#include <string>

namespace rimok {

// Where the installing program lies: beside this program (the build folder), or in
// ../libexec/rimok from it (as installed). Taken from this program's own path, never from the
// environment. Empty when neither exists.
std::string installerProgram();

// Replaces this process by the installing program for the picture at `path` (on disk). Returns only
// when that cannot be done, throwing the cannot-install error with `shownPath`.
[[noreturn]] void execInstaller(const std::string& path, const std::string& shownPath);

}  // namespace rimok
