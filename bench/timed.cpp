// SPDX-License-Identifier: MIT
// Runs a command once and writes "<wall ns> <peak resident KiB> <exit status> <start ns>" to a file:
// the wall time from just before the fork to the reaping, on CLOCK_MONOTONIC (the clock of the
// program's own stage trace), and the peak memory of the command alone. A small program of its own,
// because a child forked from a large process (Python) counts that process's memory as its peak.
// Usage: bench_timed RESULT-FILE COMMAND [ARG ...]

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

namespace {

long long nowNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_timed RESULT-FILE COMMAND [ARG ...]\n");
        return 2;
    }
    const long long start = nowNs();
    const pid_t pid = fork();
    if (pid == 0) {
        execv(argv[2], argv + 2);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) {
        std::perror("bench_timed");
        return 1;
    }
    const long long wall = nowNs() - start;
    std::FILE* result = std::fopen(argv[1], "w");
    if (!result) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(result, "%lld %ld %d %lld\n", wall, usage.ru_maxrss,
                 WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), start);
    return std::fclose(result) == 0 ? 0 : 1;
}
