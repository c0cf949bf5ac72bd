// SPDX-License-Identifier: MIT
// The settings file's place for any program path, over a small tree of folders with links among them
// and settings files in some: RIMOK_INI wins whenever it is set; otherwise the file is the config
// folder's, unless it is a RIMOK.INI of the user's own beside the program in a folder of the user's
// own that is no system folder (under usr, bin, sbin, lib*, opt, snap or nix of the root, links
// followed). The rule is checked here by walking the real folder's parts, not by the same code.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "core/settings/settings_location.h"
#include "core/state/world.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

namespace fs = std::filesystem;

// The tree, made once under the scratch folder, which stands for the root.
const std::string& tree() {
    static const std::string root = [] {
        const std::string at = rimok::fuzz::scratchFolder() + "/root";
        for (const char* folder : {"usr/bin", "usr/local/bin", "opt/app", "lib64", "library", "home/me/bin",
                                   "home/me/portable", "snapshots", "nixos", "srv/shared"}) {
            fs::create_directories(at + "/" + folder);
        }
        for (const char* file : {"usr/bin/RIMOK.INI", "opt/app/RIMOK.INI", "home/me/portable/RIMOK.INI",
                                 "library/RIMOK.INI", "snapshots/RIMOK.INI", "srv/shared/RIMOK.INI"}) {
            rimok::fuzz::writeFile(at + "/" + file, "[RIMOK]\r\n");
        }
        fs::create_symlink("../../usr/bin", at + "/home/me/linked-system");
        fs::create_symlink("portable", at + "/home/me/linked-portable");
        fs::create_symlink("../usr/local/bin/RIMOK.INI", at + "/home/me/bin/RIMOK.INI");  // leads nowhere
        // A folder of another user's, with a settings file of theirs (only root can give them away;
        // otherwise it stays one more folder of our own).
        const bool given = ::chown((at + "/srv/shared").c_str(), 65534, 65534) == 0 &&
                           ::chown((at + "/srv/shared/RIMOK.INI").c_str(), 65534, 65534) == 0;
        (void)given;
        return at;
    }();
    return root;
}

bool isSystemFolderOf(const fs::path& real, const fs::path& root) {
    const fs::path relative = real.lexically_relative(root);
    if (relative.empty() || *relative.begin() == "..") {
        return false;
    }
    const std::string top = relative.begin()->string();
    static const std::array<std::string, 6> kSystem = {"usr", "bin", "sbin", "opt", "snap", "nix"};
    return std::find(kSystem.begin(), kSystem.end(), top) != kSystem.end() || top.rfind("lib", 0) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rimok;
    fuzz::InputReader input(data, size);
    const std::string root = tree();
    World world;
    world.configHome = "/config";
    world.iniOverride = std::string(input.field());
    world.programPath = root + "/" + std::string(input.field());
    const std::string location = settingsFileLocation(world, root);
    FUZZ_CHECK(settingsFileLocation(world, root) == location);
    if (!world.iniOverride.empty()) {
        FUZZ_CHECK(location == world.iniOverride);
        return 0;
    }
    if (location == "/config/rimok/RIMOK.INI") {
        return 0;
    }
    // Beside the program: its own folder, the user's, writable, no system folder, and the file the
    // user's too.
    const std::string folder = world.programPath.substr(0, world.programPath.rfind('/') + 1);
    FUZZ_CHECK(location == folder + "RIMOK.INI");
    std::error_code error;
    const fs::path real = fs::canonical(folder, error);
    FUZZ_CHECK(!error);
    struct stat status {};
    FUZZ_CHECK(::stat(real.c_str(), &status) == 0 && status.st_uid == ::geteuid());
    FUZZ_CHECK(!isSystemFolderOf(real, fs::canonical(root)));
    FUZZ_CHECK(::stat(location.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
               status.st_uid == ::geteuid());
    return 0;
}
