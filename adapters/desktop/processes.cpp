// SPDX-License-Identifier: MIT
#include "adapters/desktop/processes.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <utility>

namespace rimok {

// Finds a program's desktop instance by reading this user's command lines under /proc.
// desktopInstance splits each one into arguments, lets isDesktopInstance judge them and returns
// the first match. profileOf works on such an argument list.
bool isDesktopInstance(const std::vector<std::string>& args, std::string_view program) {
    if (args.empty()) {
        return false;
    }
    const std::string_view first = args[0];
    const auto slash = first.rfind('/');
    if ((slash == std::string_view::npos ? first : first.substr(slash + 1)) != program) {
        return false;
    }
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // The "=" is part of the comparison, so a longer option that merely starts with --desktop
        // does not match.
        if (arg == "--desktop" || arg.substr(0, 10) == "--desktop=") {
            return true;
        }
    }
    return false;
}

std::string profileOf(const std::vector<std::string>& args) {
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // A --profile or -p at the very end has no value to take, so the result stays "default".
        if ((arg == "--profile" || arg == "-p") && i + 1 < args.size()) {
            return args[i + 1];
        }
        if (arg.substr(0, 10) == "--profile=") {
            return std::string(arg.substr(10));
        }
    }
    return "default";
}

std::optional<std::vector<std::string>> desktopInstance(std::string_view program) {
    DIR* proc = ::opendir("/proc");
    if (!proc) {
        return std::nullopt;
    }
    const uid_t me = ::getuid();
    std::optional<std::vector<std::string>> found;
    while (!found) {
        const dirent* entry = ::readdir(proc);
        if (!entry) {
            break;
        }
        const std::string pid = entry->d_name;
        if (pid.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        struct stat info {};
        // A process may end between readdir and here; the failed stat then just skips it.
        if (::stat(("/proc/" + pid).c_str(), &info) != 0 || info.st_uid != me) {
            continue;
        }
        std::ifstream in("/proc/" + pid + "/cmdline", std::ios::binary);
        const std::string line((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::string> args;
        // A NUL ends each argument: "pcmanfm\0--desktop\0" gives two. An empty command line gives
        // none, which isDesktopInstance rejects.
        for (std::size_t start = 0; start < line.size();) {
            const auto end = line.find('\0', start);
            // Without a final NUL, end is npos and the oversized count makes substr take the rest.
            args.push_back(line.substr(start, end - start));
            start = end == std::string::npos ? line.size() : end + 1;
        }
        if (isDesktopInstance(args, program)) {
            found = std::move(args);
        }
    }
    ::closedir(proc);
    return found;
}

}  // namespace rimok
