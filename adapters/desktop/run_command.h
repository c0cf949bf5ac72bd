// SPDX-License-Identifier: MIT
#pragma once
// Running the desktops' own tools: an argument vector handed straight to exec, never a shell, stdin
// from /dev/null, output captured up to a bound, and a time-out after which the whole process group
// is killed (some tools hang when their desktop is not running).

#include <sys/types.h>
#include <chrono>
#include <string>
#include <vector>

namespace rimok {

struct CommandResult {
    enum class Outcome { Exited, Signalled, TimedOut, NotStarted };
    Outcome outcome = Outcome::NotStarted;
    int exitCode = -1;  // when Exited; the signal number when Signalled; errno when NotStarted
    std::string out;    // the first kCaptureLimit bytes of stdout
    std::string err;    // the first kCaptureLimit bytes of stderr

    bool succeeded() const { return outcome == Outcome::Exited && exitCode == 0; }
    // "swaymsg: exited with 1: <stderr>", for a Failed reason.
    std::string describe(const std::string& program) const;
};

inline constexpr std::size_t kCaptureLimit = 64 * 1024;

CommandResult runCommand(const std::vector<std::string>& argv, std::chrono::milliseconds timeout);

// Starts a program that outlives us (its own session, all three streams on /dev/null). Returns its
// process id, or -1 with errno set.
pid_t spawnDetached(const std::vector<std::string>& argv);

}  // namespace rimok
