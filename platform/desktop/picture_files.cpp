/*
 * Gives the desktops a picture path they can use, either the path itself made absolute or a copy
 * under a name chosen here. Both kinds of copy settle on a folder and a name, then go through
 * copyIntoFolder, which makes the folder and lets copyInto write the file through AtomicFile. A
 * failure comes back as a FileError with its reason, and success as the path of the copy. The
 * alternating copy also keeps a small record file beside the pictures, which the next call reads
 * to choose the other name.
 */
#include "platform/desktop/picture_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/atomic_save.h"

namespace rimok {

namespace {

std::string env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Makes each missing folder of `folder` with mode 0700.
bool makeFolders(const std::string& folder) {
    // The search starts after the leading slash: "/a/b" makes "/a", then "/a/b" when no further
    // slash is found. A folder that already exists is no error.
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
        if (slash == std::string::npos) {
            return true;
        }
    }
}

// The picture is read completely before the target is opened, so an unreadable picture leaves an
// earlier copy as it was.
std::variant<std::string, FileError> copyInto(const std::string& picture, const std::string& target) {
    std::ifstream in(picture, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.is_open() || in.bad()) {
        return FileError{"cannot read " + picture};
    }
    AtomicFile out(target);
    out.write(bytes.data(), bytes.size());
    if (out.commit() != AtomicFile::Failure::None) {
        return FileError{"cannot write " + target + ": " + std::strerror(out.error())};
    }
    return target;
}

std::variant<std::string, FileError> copyIntoFolder(const std::string& picture, const std::string& folder,
                                                    const std::string& name) {
    if (!makeFolders(folder)) {
        // errno here is the one left by the mkdir that failed in makeFolders.
        return FileError{"cannot make the folder " + folder + ": " + std::strerror(errno)};
    }
    return copyInto(picture, folder + "/" + name);
}

// The two names a copy alternates between.
const std::string kCopyNames[] = {"RIMOK-1.BMP", "RIMOK-2.BMP"};

}  // namespace

std::string absolutePath(const std::string& path) {
    if (!path.empty() && path[0] == '/') {
        return path;
    }
    // getcwd allocates the buffer itself when given null, hence the free below; when it fails, "/"
    // stands in for the folder.
    char* here = ::getcwd(nullptr, 0);
    std::string out = here ? here : "/";
    std::free(here);
    if (out.back() != '/') {
        out += '/';
    }
    // With "/home" as the current folder, "./a.bmp" and "a.bmp" both give "/home/a.bmp"; a ".." is
    // kept as it is.
    return out + (path.rfind("./", 0) == 0 ? path.substr(2) : path);
}

std::variant<std::string, FileError> alternatingCopy(const std::string& picture) {
    std::string folder = env("XDG_DATA_HOME");
    if (folder.empty() || folder[0] != '/') {
        const std::string home = env("HOME");
        if (home.empty()) {
            return FileError{"neither XDG_DATA_HOME nor HOME is set"};
        }
        folder = home + "/.local/share";
    }
    folder += "/rimok";
    // The name handed over last is recorded, because file times can tie: two copies made within one
    // tick of the file system's clock look equally new.
    const std::string record = folder + "/LAST";
    std::string last;
    // A missing record leaves `last` empty, which leads to the comparison of file times below.
    std::getline(std::ifstream(record), last);
    if (last != kCopyNames[0] && last != kCopyNames[1]) {
        struct stat first {
        }, second{};
        const bool haveFirst = ::stat((folder + "/" + kCopyNames[0]).c_str(), &first) == 0;
        const bool haveSecond = ::stat((folder + "/" + kCopyNames[1]).c_str(), &second) == 0;
        const bool firstNewer = haveFirst && (!haveSecond || first.st_mtim.tv_sec > second.st_mtim.tv_sec ||
                                              (first.st_mtim.tv_sec == second.st_mtim.tv_sec &&
                                               first.st_mtim.tv_nsec > second.st_mtim.tv_nsec));
        // The newer copy counts as the one handed over last. With no copies yet, or equal times,
        // that is the second, so the first name is used next.
        last = firstNewer ? kCopyNames[0] : kCopyNames[1];
    }
    const std::string name = last == kCopyNames[0] ? kCopyNames[1] : kCopyNames[0];
    auto copy = copyIntoFolder(picture, folder, name);
    // Recorded only once the copy is in place; after a failed copy the next call tries the same
    // name again.
    if (std::holds_alternative<std::string>(copy)) {
        AtomicFile out(record);
        out.write(name.data(), name.size());
        out.commit();
    }
    return copy;
}

std::variant<std::string, FileError> runtimeCopy(const std::string& picture) {
    const std::string runtime = env("XDG_RUNTIME_DIR");
    // There is no fallback to HOME here: an unset or relative value is an error.
    if (runtime.empty() || runtime[0] != '/') {
        return FileError{"XDG_RUNTIME_DIR is not set"};
    }
    return copyIntoFolder(picture, runtime + "/rimok", "RIMOK00.BMP");
}

}  // namespace rimok
