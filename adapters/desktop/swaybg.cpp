// SPDX-License-Identifier: MIT
// Other wlroots compositors: a swaybg of our own draws the background and lives on after we end. The
// one started last time is ended only once the new one is up, so the screen never shows bare.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "adapters/desktop/installers.h"
#include "adapters/desktop/picture_files.h"
#include "adapters/desktop/run_command.h"
#include "base/atomic_save.h"

namespace rimok {

namespace {

// swaybg gives no sign when it has drawn; one that is still up after this has loaded the picture
// (it ends at once when it cannot) and has had its first frame drawn.
constexpr auto kSettleMs = 700;

std::string pidFile() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime && runtime[0] == '/' ? std::string(runtime) + "/rimok/swaybg.pid" : std::string();
}

// The pid recorded last time, if that process is still one of our swaybg (pids are reused).
pid_t previousSwaybg(const std::string& file) {
    std::ifstream in(file);
    long pid = 0;
    if (!(in >> pid) || pid <= 1) {
        return -1;
    }
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    struct stat info {};
    if (!std::getline(comm, name) || name != "swaybg" ||
        ::stat(("/proc/" + std::to_string(pid)).c_str(), &info) != 0 || info.st_uid != ::getuid()) {
        return -1;
    }
    return static_cast<pid_t>(pid);
}

void recordPid(const std::string& file, pid_t pid) {
    const std::string folder = file.substr(0, file.rfind('/'));
    ::mkdir(folder.c_str(), 0700);
    const std::string text = std::to_string(pid) + "\n";
    AtomicFile out(file);
    out.write(text.data(), text.size());
    out.commit();
}

// A swaybg of the given outputs' arguments ("-o", name, "-i", picture, "-m", mode for each), in place
// of the one before.
InstallResult runSwaybg(const std::vector<std::string>& outputs) {
    const std::string file = pidFile();
    if (file.empty()) {
        return {InstallStatus::NoDesktop, "XDG_RUNTIME_DIR is not set"};
    }
    const pid_t previous = previousSwaybg(file);
    std::vector<std::string> command = {"swaybg"};
    command.insert(command.end(), outputs.begin(), outputs.end());
    const pid_t started = spawnDetached(command);
    if (started < 0) {
        const int error = errno;
        return {error == ENOENT ? InstallStatus::Unsupported : InstallStatus::Failed,
                std::string("swaybg cannot be started: ") + std::strerror(error)};
    }
    for (int waited = 0; waited < kSettleMs; waited += 50) {
        int status = 0;
        if (::waitpid(started, &status, WNOHANG) == started) {
            return {InstallStatus::Failed, "swaybg ended at once (exit status " +
                                               std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) +
                                               ")"};
        }
        ::usleep(50 * 1000);
    }
    recordPid(file, started);
    if (previous > 0) {
        ::kill(previous, SIGTERM);
        // Ours to reap when this same process started it.
        ::waitpid(previous, nullptr, WNOHANG);
    }
    return {InstallStatus::Applied, {}};
}

class SwaybgInstaller : public WallpaperInstaller {
  public:
    InstallResult installWallpaper(const std::string& path) override {
        return runSwaybg({"-o", "*", "-i", absolutePath(path), "-m", "fill"});
    }

    // One swaybg, each output its own picture.
    InstallResult installWallpapers(const std::vector<MonitorPicture>& pictures) override {
        if (!EveryMonitorNamed(pictures)) {
            // An output the compositor gave no name cannot be told apart: all show the strip's picture.
            return WallpaperInstaller::installWallpapers(pictures);
        }
        std::vector<std::string> outputs;
        for (const MonitorPicture& picture : pictures) {
            outputs.insert(outputs.end(),
                           {"-o", picture.monitor.name, "-i", absolutePath(picture.path), "-m", "fill"});
        }
        return runSwaybg(outputs);
    }

    bool keepsWallpaperAcrossLogins() const override { return false; }
};

}  // namespace

std::unique_ptr<WallpaperInstaller> swaybgInstaller() {
    return std::make_unique<SwaybgInstaller>();
}

}  // namespace rimok
