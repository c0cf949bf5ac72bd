// SPDX-License-Identifier: MIT
#include "adapters/desktop/pcmanfm.h"

#include <algorithm>

#include "adapters/desktop/processes.h"
#include "adapters/desktop/run_command.h"

namespace rimok {

// Reads one switch from pcmanfm-qt's settings text, and separately passes a picture to a file
// manager through its command line. The settings scan goes line by line and remembers only whether
// the current section is [Desktop]. The setter runs its command only after a desktop instance was
// found.
bool perScreenWallpaper(std::string_view settings) {
    bool inDesktop = false;
    while (!settings.empty()) {
        std::string_view line = settings.substr(0, settings.find('\n'));
        // The extra 1 drops the newline; the minimum covers a last line without one, where
        // remove_prefix would otherwise run past the end.
        settings.remove_prefix(std::min(settings.size(), line.size() + 1));
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (!line.empty() && line.front() == '[') {
            inDesktop = line == "[Desktop]";
        } else if (inDesktop && line == "PerScreenWallpaper=true") {
            return true;
        }
    }
    return false;
}

InstallResult setThroughFileManager(const char* program, const std::string& picture, const char* mode) {
    if (!desktopInstanceRuns(program)) {
        return {InstallStatus::Failed, std::string("the desktop of ") + program + " is not running"};
    }
    // The picture is one argument with its option, so no name can be read as another option.
    std::vector<std::string> command = {program, "--set-wallpaper=" + picture};
    if (mode) {
        command.push_back(std::string("--wallpaper-mode=") + mode);
    }
    const CommandResult run = runCommand(command, std::chrono::seconds(10));
    if (!run.succeeded()) {
        return {InstallStatus::Failed, run.describe(program)};
    }
    return {InstallStatus::Applied, {}};
}

}  // namespace rimok
