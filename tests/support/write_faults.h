// SPDX-License-Identifier: MIT
#pragma once
// Real write failures for tests: a child process whose files may not grow past a limit (what a full
// disk looks like to the writer: a short write, then an error), and a child that runs without root's
// power over permission bits. Nothing here is mocked; the code under test meets the kernel's refusal.
//
// A child reports back through a pipe with the text its function returns. Assertions do not cross a
// fork, so the function returns what the parent should check, and the parent checks it.

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>

namespace rimok::faults {

// Runs `fn` in a forked child after `prepare` (also in the child) and returns what `fn` returned. An
// exception in `fn` is reported as "exception: <what>"; a child that ends any other way is reported as
// "exit <status>" or "signal <number>", so a crash under a fault shows up as a failed comparison.
// The child leaves with _exit, so the test framework's state is never torn down twice.
inline std::string runInChild(const std::function<void()>& prepare, const std::function<std::string()>& fn) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        throw std::runtime_error("fork failed");
    }
    if (pid == 0) {
        ::close(pipeFds[0]);
        std::string report;
        int status = 0;
        try {
            prepare();
            report = fn();
        } catch (const std::exception& e) {
            report = std::string("exception: ") + e.what();
        } catch (...) {
            report = "exception: unknown";
        }
        const char* p = report.data();
        std::size_t left = report.size();
        while (left > 0) {
            const ssize_t n = ::write(pipeFds[1], p, left);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                status = 3;
                break;
            }
            p += n;
            left -= static_cast<std::size_t>(n);
        }
        ::_exit(status);
    }
    ::close(pipeFds[1]);
    std::string report;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        report.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeFds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status)) {
        return "signal " + std::to_string(WTERMSIG(status));
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return "exit " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    }
    return report;
}

// Runs `fn` in a child whose files cannot grow beyond `limitBytes`. SIGXFSZ is ignored, so a write
// past the limit fails with EFBIG after writing what fits, as on a disk that fills up mid-file.
inline std::string runInChildWithFileSizeLimit(rlim_t limitBytes, const std::function<std::string()>& fn) {
    return runInChild(
        [limitBytes] {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{limitBytes, limitBytes};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
                throw std::runtime_error("setrlimit failed");
            }
        },
        fn);
}

// Runs `fn` in a child as the user nobody (group nogroup, no supplementary groups) when the tests run
// as root, who would otherwise write through any permission bit; as an ordinary user the child keeps
// that user, whose permission bits already count. Folders the child must reach need o+x.
inline std::string runAsUnprivileged(const std::function<std::string()>& fn) {
    return runInChild(
        [] {
            if (::geteuid() != 0) {
                return;
            }
            const passwd* user = ::getpwnam("nobody");
            if (!user) {
                throw std::runtime_error("no user nobody");
            }
            const gid_t group = user->pw_gid;
            const uid_t uid = user->pw_uid;
            if (::setgroups(0, nullptr) != 0 || ::setresgid(group, group, group) != 0 ||
                ::setresuid(uid, uid, uid) != 0) {
                throw std::runtime_error("cannot become nobody");
            }
        },
        fn);
}

// A fresh folder under the temporary folder, removed with everything in it at the end. It is made
// reachable (0755) so that an unprivileged child can work inside it.
class ScratchFolder {
  public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "rimok-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            throw std::runtime_error("mkdtemp failed");
        }
        path_ = pattern;
        ::chmod(path_.c_str(), 0755);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        // A test may have taken away write permission; give it back so that removing works as any user.
        for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
            if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
                ::chmod(it->path().c_str(), 0755);
            }
        }
        ::chmod(path_.c_str(), 0755);
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

// The bytes of a file; a missing file reads as "<missing>", which no test writes as content.
inline std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return "<missing>";
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + path);
    }
}

// The names in a folder, to see that a failed save left no temporary behind.
inline std::set<std::string> namesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

}  // namespace rimok::faults
