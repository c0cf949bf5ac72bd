// SPDX-License-Identifier: MIT
#pragma once
// Whether a desktop program of ours runs in this session: the file managers that draw the LXQt and
// LXDE desktops take --set-wallpaper only while their --desktop instance runs (pcmanfm-qt silently
// does nothing otherwise, pcmanfm hangs).

#include <string>
#include <string_view>
#include <vector>

namespace rimok {

// `args` is a command line from /proc: argv[0] names `program` (any folder) and one argument is
// --desktop (alone or with a value).
bool isDesktopInstance(const std::vector<std::string>& args, std::string_view program);

// Looks through this user's processes.
bool desktopInstanceRuns(std::string_view program);

}  // namespace rimok
