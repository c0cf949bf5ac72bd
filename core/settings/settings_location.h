// SPDX-License-Identifier: MIT
#pragma once
// Where the settings file lives. A copy of the program kept in a folder of the user's own (a portable
// copy) keeps its settings beside it; an installed program keeps each user's settings in that user's
// config folder, so that no user ever reads or writes a file another user left beside the program.

#include <string>

namespace rimok {

struct World;

// True when `folder` (the program's folder) is a portable copy's: owned by the user running the
// program, writable by them, and not one of the system's folders (under /usr, /bin, /sbin, /lib*,
// /opt, /snap or /nix, after links are resolved). The system's folders are looked for under
// `systemRoot` ("" for the real root; a test gives a folder of its own).
bool isPortableCopyFolder(const std::string& folder, const std::string& systemRoot = "");

// RIMOK_INI when it is set; else RIMOK.INI beside the program in a portable copy; else
// $XDG_CONFIG_HOME/rimok/RIMOK.INI.
std::string settingsFileLocation(const World& world, const std::string& systemRoot = "");

}  // namespace rimok
