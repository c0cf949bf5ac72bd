// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "adapters/desktop/backdrop_properties.h"
#include "adapters/desktop/pcmanfm.h"
#include "adapters/desktop/processes.h"
#include "adapters/desktop/run_command.h"

namespace rimok {
namespace {

using namespace std::chrono_literals;
using Outcome = CommandResult::Outcome;

// printf repeats its format for each argument left over, so every argument comes back followed by
// a NUL, a byte no argument can contain. A shell in between would expand or split several of
// these. The empty string at the end must still arrive, as a lone NUL.
TEST(RunCommand, HandsEveryArgumentOverVerbatim) {
    const std::vector<std::string> hostile = {"it's", "\"q\"", "a\\b",       "$(touch x)", "`id`",   "a;b",
                                              "#c",   "100%",  "two\nlines", "-n",         "日本語", ""};
    std::vector<std::string> argv = {"printf", "%s\\0"};
    argv.insert(argv.end(), hostile.begin(), hostile.end());
    const auto run = runCommand(argv, 5s);
    ASSERT_TRUE(run.succeeded()) << run.describe("printf");
    std::string expected;
    for (const auto& arg : hostile) {
        // The char '\0' appends a NUL byte, whereas the literal "\0" would append nothing.
        expected += arg + '\0';
    }
    EXPECT_EQ(run.out, expected);
}

// The shell's own line end after "broken" is not part of the description.
TEST(RunCommand, ReportsExitCodeAndStderr) {
    const auto run = runCommand({"sh", "-c", "echo broken >&2; exit 3"}, 5s);
    EXPECT_EQ(run.outcome, Outcome::Exited);
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.describe("sh"), "sh: exited with 3: broken");
}

// cat reads until its input ends. If it were left waiting on the test's own input, it would run
// into the time limit and not succeed.
TEST(RunCommand, StdinIsEmpty) {
    const auto run = runCommand({"cat"}, 5s);
    EXPECT_TRUE(run.succeeded());
    EXPECT_EQ(run.out, "");
}

// Whether `pid` still runs in the process group `group`: not when it is gone, nor when it is a zombie
// that nobody has reaped yet (its parent is gone too), nor when its number now belongs to another.
bool runsInGroup(pid_t pid, pid_t group) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) {
        return false;
    }
    // The state, the parent and the group follow the command name, which may hold anything.
    std::istringstream fields(line.substr(line.rfind(')') + 1));
    // From a line such as "812 (sleep) S 811 811" the text after the last parenthesis gives state
    // S, parent 811 and group 811.
    char state = 0;
    pid_t parent = 0, itsGroup = 0;
    fields >> state >> parent >> itsGroup;
    return state != 'Z' && state != 'X' && itsGroup == group;
}

// $$ is the shell's process id and $! that of the sleep it starts in the background. The checks
// below use the shell's id as the number of the group, which holds as long as the tool leads a
// group of its own.
TEST(RunCommand, TimeOutEndsTheWholeGroup) {
    const auto start = std::chrono::steady_clock::now();
    // A tool that hangs after starting a helper of its own, and says who they are.
    const auto run = runCommand({"sh", "-c", "sleep 30 & echo $$ $!; sleep 30"}, 300ms);
    EXPECT_EQ(run.outcome, Outcome::TimedOut);
    // The limit is far below the 30 seconds of the sleeps. The helper inherits the tool's output,
    // so waiting for that output to close without ending the helper would take the full time.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    std::istringstream said(run.out);
    pid_t tool = 0, helper = 0;
    // What the tool wrote before the time-out must still be in the result, since the ids are read
    // from it.
    ASSERT_TRUE(said >> tool >> helper) << "no pids in: " << run.out;
    // SIGKILL is sent, not yet acted on, when kill returns.
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    while (runsInGroup(helper, tool) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
    }
    const bool outlived = runsInGroup(helper, tool);
    // The answer is stored first, then a surviving helper is ended, so that a failing run does not
    // leave it sleeping.
    if (outlived) {
        ::kill(helper, SIGKILL);
    }
    EXPECT_FALSE(outlived) << "the helper " << helper << " outlived the time-out";
}

// The output is larger than the limit, yet head has to exit normally. The surplus must therefore
// be read and dropped: if reading stopped, head would block on a full pipe, and if the pipe were
// closed, it would die from SIGPIPE.
TEST(RunCommand, CaptureIsBounded) {
    const auto run = runCommand({"head", "-c", "1000000", "/dev/zero"}, 10s);
    EXPECT_TRUE(run.succeeded());
    EXPECT_EQ(run.out.size(), kCaptureLimit);
}

// This is an outcome of its own, not an exit code such as the 127 a shell would give.
TEST(RunCommand, MissingProgramIsNotStarted) {
    const auto run = runCommand({"rimok-no-such-program"}, 5s);
    EXPECT_EQ(run.outcome, Outcome::NotStarted);
}

// args is the whole command line, with the program first.
struct InstanceCase {
    std::vector<std::string> args;
    bool expected;
};

// The program is matched by its file name, with or without a folder, and only in first place, so a
// shell given that name as an argument does not count. The option may stand anywhere after it,
// alone or with "=" and a value, but "--desktop-off" is another option.
TEST(IsDesktopInstance, NeedsTheProgramAndItsDesktopOption) {
    const InstanceCase cases[] = {
        {{"pcmanfm-qt", "--desktop", "--profile=lxqt"}, true},
        {{"/usr/bin/pcmanfm-qt", "--profile=lxqt", "--desktop"}, true},
        {{"pcmanfm-qt", "--desktop=on"}, true},
        {{"pcmanfm-qt"}, false},
        {{"pcmanfm-qt", "--desktop-off"}, false},
        {{"pcmanfm", "--desktop"}, false},  // the other file manager
        {{"sh", "pcmanfm-qt", "--desktop"}, false},
        {{}, false},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const auto& a : c.args) {
            line += a + ' ';
        }
        EXPECT_EQ(isDesktopInstance(c.args, "pcmanfm-qt"), c.expected) << line;
    }
}

// The search starts after the program's name. A "--profile" with nothing after it falls back to
// "default" and must not read past the end.
TEST(ProfileOf, TakesEachWayOfNamingItAndTheDefault) {
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"pcmanfm-qt", "--desktop", "--profile=lxqt"}, "lxqt"},
        {{"pcmanfm", "--desktop", "--profile", "LXDE"}, "LXDE"},
        {{"pcmanfm", "-p", "lubuntu", "--desktop"}, "lubuntu"},
        {{"pcmanfm-qt", "--desktop"}, "default"},
        {{"pcmanfm-qt", "--desktop", "--profile"}, "default"},  // no name after it
        {{"--profile=x"}, "default"},                           // the program's own name, not an option
    };
    for (const auto& [args, profile] : cases) {
        EXPECT_EQ(profileOf(args), profile) << args.back();
    }
}

// The key counts only inside [Desktop]. In the [Window] case it is true, but in the wrong section,
// and a key before any section does not count either.
TEST(PerScreenWallpaper, OnlyTheDesktopsOwnKeySetToTrue) {
    const std::pair<const char*, bool> cases[] = {
        {"[Desktop]\nWallpaperMode=stretch\nPerScreenWallpaper=true\n", true},
        {"[Desktop]\r\nPerScreenWallpaper=true\r\n", true},  // lines as another editor ends them
        {"[Desktop]\nPerScreenWallpaper=true", true},           // no line end at the end
        {"[Desktop]\nPerScreenWallpaper=false\n", false},
        {"[Desktop]\nWallpaperMode=stretch\n", false},
        {"[Window]\nPerScreenWallpaper=true\n[Desktop]\nWallpaper=a.png\n", false},
        {"PerScreenWallpaper=true\n", false},
        {"", false},
    };
    for (const auto& [settings, expected] : cases) {
        EXPECT_EQ(perScreenWallpaper(settings), expected) << settings;
    }
}

// The whole path has to match: a number after "screen", something after "monitor", which may be a
// number or a connector name such as HDMI-1, then the workspace and last-image. A missing level or
// an extra one at the end is no match.
TEST(IsBackdropImageProperty, MatchesEveryMonitorAndWorkspace) {
    const std::pair<const char*, bool> cases[] = {
        {"/backdrop/screen0/monitor0/workspace0/last-image", true},
        {"/backdrop/screen0/monitorHDMI-1/workspace3/last-image", true},
        {"/backdrop/screen1/monitoreDP-1/workspace12/last-image", true},
        {"/backdrop/screen0/monitor0/workspace0/image-style", false},
        {"/backdrop/screen0/monitor0/last-image", false},
        {"/backdrop/screen0/monitor/workspace0/last-image", false},
        {"/backdrop/screenA/monitor0/workspace0/last-image", false},
        {"/backdrop/screen0/monitor0/workspace0/last-image/x", false},
        {"/other/screen0/monitor0/workspace0/last-image", false},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(isBackdropImageProperty(name), expected) << name;
    }
}

}  // namespace
}  // namespace rimok
