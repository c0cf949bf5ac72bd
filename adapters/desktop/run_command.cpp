// SPDX-License-Identifier: MIT
#include "adapters/desktop/run_command.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include "base/file_descriptor.h"

extern char** environ;

namespace rimok {

namespace {

std::vector<char*> argvFor(const std::vector<std::string>& argv) {
    std::vector<char*> out;
    out.reserve(argv.size() + 1);
    for (const auto& arg : argv) {
        out.push_back(const_cast<char*>(arg.c_str()));
    }
    out.push_back(nullptr);
    return out;
}

struct Pipe {
    FileDescriptor read, write;
    bool open() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            return false;
        }
        read.reset(fds[0]);
        write.reset(fds[1]);
        return true;
    }
};

// Reads what is there; false at end of file.
bool drain(int fd, std::string& into) {
    char buffer[4096];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
        return errno == EINTR || errno == EAGAIN;
    }
    if (n == 0) {
        return false;
    }
    // Past the bound the output is read and dropped, so that a chatty tool never blocks on a full pipe.
    const std::size_t room = kCaptureLimit - std::min(kCaptureLimit, into.size());
    into.append(buffer, std::min(room, static_cast<std::size_t>(n)));
    return true;
}

// Starts `argv` with stdin from /dev/null and stdout, stderr on the given descriptors (-1: /dev/null),
// all signals unblocked. Returns 0 or an errno value.
int spawn(const std::vector<std::string>& argv, int outFd, int errFd, short flags, pid_t& pid) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    for (const auto& [from, to] : {std::pair{outFd, 1}, std::pair{errFd, 2}}) {
        if (from < 0) {
            posix_spawn_file_actions_addopen(&actions, to, "/dev/null", O_WRONLY, 0);
        } else {
            posix_spawn_file_actions_adddup2(&actions, from, to);
        }
    }
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, static_cast<short>(flags | POSIX_SPAWN_SETSIGMASK));
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    auto args = argvFor(argv);
    const int spawned = posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return spawned;
}

}  // namespace

std::string CommandResult::describe(const std::string& program) const {
    std::string text = program + ": ";
    switch (outcome) {
        case Outcome::Exited:
            text += "exited with " + std::to_string(exitCode);
            break;
        case Outcome::Signalled:
            text += "killed by signal " + std::to_string(exitCode);
            break;
        case Outcome::TimedOut:
            text += "gave no answer in time";
            break;
        case Outcome::NotStarted:
            text += std::string("cannot be started: ") + std::strerror(exitCode);
            break;
    }
    std::string detail = err.empty() ? out : err;
    while (!detail.empty() && (detail.back() == '\n' || detail.back() == ' ')) {
        detail.pop_back();
    }
    if (!detail.empty()) {
        text += ": " + detail;
    }
    return text;
}

namespace {

using Deadline = std::chrono::steady_clock::time_point;

// Reads both streams until the program closes them; false when the deadline comes first.
bool readUntilClosed(const Pipe& out, const Pipe& err, Deadline deadline, CommandResult& result) {
    bool outOpen = true, errOpen = true;
    while (outOpen || errOpen) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd fds[2] = {{outOpen ? out.read.get() : -1, POLLIN, 0},
                         {errOpen ? err.read.get() : -1, POLLIN, 0}};
        const int ready = ::poll(fds, 2, static_cast<int>(left.count()));
        if (ready < 0 && errno != EINTR) {
            return false;
        }
        if (fds[0].revents != 0) {
            outOpen = drain(out.read.get(), result.out);
        }
        if (fds[1].revents != 0) {
            errOpen = drain(err.read.get(), result.err);
        }
    }
    return true;
}

// The streams may close before the process ends (a daemonising tool); it has the rest of the time.
// Its wait status, or nothing when the deadline comes first.
std::optional<int> waitUntil(pid_t pid, Deadline deadline) {
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            return status;
        }
        if ((done < 0 && errno != EINTR) || std::chrono::steady_clock::now() >= deadline) {
            return std::nullopt;
        }
        ::usleep(5000);
    }
}

// Kills the program's group, whatever it started too, and reaps the program.
void killGroup(pid_t pid) {
    ::kill(-pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

CommandResult runCommand(const std::vector<std::string>& argv, std::chrono::milliseconds timeout) {
    CommandResult result;
    Pipe out, err;
    if (argv.empty() || !out.open() || !err.open()) {
        result.exitCode = argv.empty() ? EINVAL : errno;
        return result;
    }
    pid_t pid = -1;
    // A group of its own, so that a time-out also ends whatever it started.
    const int spawned = spawn(argv, out.write.get(), err.write.get(), POSIX_SPAWN_SETPGROUP, pid);
    out.write.reset();
    err.write.reset();
    if (spawned != 0) {
        result.exitCode = spawned;
        return result;
    }
    const Deadline deadline = std::chrono::steady_clock::now() + timeout;
    std::optional<int> status;
    if (readUntilClosed(out, err, deadline, result)) {
        status = waitUntil(pid, deadline);
    }
    if (!status) {
        killGroup(pid);
        result.outcome = CommandResult::Outcome::TimedOut;
    } else if (WIFEXITED(*status)) {
        result.outcome = CommandResult::Outcome::Exited;
        result.exitCode = WEXITSTATUS(*status);
    } else {
        result.outcome = CommandResult::Outcome::Signalled;
        result.exitCode = WTERMSIG(*status);
    }
    return result;
}

pid_t spawnDetached(const std::vector<std::string>& argv) {
    if (argv.empty()) {
        errno = EINVAL;
        return -1;
    }
    pid_t pid = -1;
    const int spawned = spawn(argv, -1, -1, POSIX_SPAWN_SETSID, pid);
    if (spawned != 0) {
        errno = spawned;
        return -1;
    }
    return pid;
}

}  // namespace rimok
