// SPDX-License-Identifier: MIT
#pragma once
// Whether a desktop program of ours runs in this session: the file managers that draw the LXQt and
// LXDE desktops take --set-wallpaper only while their --desktop instance runs (pcmanfm-qt silently
// does nothing otherwise, pcmanfm hangs).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rimok {

// `args` is a command line from /proc: argv[0] names `program` (any folder) and one argument is
// --desktop (alone or with a value).
bool isDesktopInstance(const std::vector<std::string>& args, std::string_view program);

// The profile a file manager's command line names (--profile NAME, --profile=NAME, -p NAME), else
// "default", as the file managers take it.
std::string profileOf(const std::vector<std::string>& args);

// Looks through this user's processes: the command line of `program`'s desktop instance, if one runs.
std::optional<std::vector<std::string>> desktopInstance(std::string_view program);

inline bool desktopInstanceRuns(std::string_view program) {
    return desktopInstance(program).has_value();
}

}  // namespace rimok
