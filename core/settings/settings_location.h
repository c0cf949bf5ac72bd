// SPDX-License-Identifier: MIT
#pragma once
// Where the settings file lives. A copy of the program that the user has given a settings file of
// their own, beside it in a folder of their own (a portable copy), keeps its settings there; every
// other copy keeps each user's settings in that user's config folder, so that no user ever reads or
// writes a file another user left beside the program.

#include <string>

namespace rimok {

struct World;

// True when `folder` (the program's folder) is a portable copy's: owned by the user running the
// program, writable by them, and not one of the system's folders (under /usr, /bin, /sbin, /lib*,
// /opt, /snap or /nix, after links are resolved). The system's folders are looked for under
// `systemRoot` ("" for the real root; a test gives a folder of its own).
bool isPortableCopyFolder(const std::string& folder, const std::string& systemRoot = "");

// True when `path` is a regular file owned by the user running the program, reached through a name
// (a link, maybe) owned by them too.
bool isOwnSettingsFile(const std::string& path);

// RIMOK_INI when it is set; else RIMOK.INI beside the program when it is there, the user's own, in a
// portable copy's folder; else $XDG_CONFIG_HOME/rimok/RIMOK.INI.
std::string settingsFileLocation(const World& world, const std::string& systemRoot = "");

}  // namespace rimok
