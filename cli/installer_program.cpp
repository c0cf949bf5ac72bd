// SPDX-License-Identifier: MIT
#include "cli/installer_program.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "base/error.h"
#include "base/messages.h"
#include "cli/diagnostics.h"

namespace rimok {

namespace {

constexpr char kInstallerName[] = "rimok-install-wallpaper";

}  // namespace

std::string installerProgram() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return {};
    }
    const std::filesystem::path folder = self.parent_path();
    for (const std::filesystem::path& candidate :
         {folder / kInstallerName, folder.parent_path() / "libexec" / "rimok" / kInstallerName}) {
        if (::access(candidate.c_str(), X_OK) == 0) {
            return candidate.string();
        }
    }
    return {};
}

void execInstaller(const std::string& path, const std::string& shownPath) {
    const std::string program = installerProgram();
    if (program.empty()) {
        reportOnStderr("the picture is saved as " + shownPath + ", but cannot be installed: " +
                       kInstallerName + " is not installed beside rimok-render");
        fail(msg::kCannotInstall, shownPath);
    }
    const std::string absolute = std::filesystem::absolute(path).string();
    char* const argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(absolute.c_str()),
                          const_cast<char*>(shownPath.c_str()), nullptr};
    ::execv(program.c_str(), argv);
    reportOnStderr("the picture is saved as " + shownPath + ", but cannot be installed: cannot run " +
                   program + ": " + std::strerror(errno));
    fail(msg::kCannotInstall, shownPath);
}

}  // namespace rimok
