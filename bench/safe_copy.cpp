// SPDX-License-Identifier: MIT
// The yardstick of the wallpaper benchmark: the least a crash-safe save of a copy costs. A temporary
// file beside the target, the bytes copied by the kernel, fsync, rename over the target, fsync of the
// folder. Usage: bench_safe_copy FROM TO

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_safe_copy FROM TO\n");
        return 2;
    }
    const std::string to = argv[2];
    const auto slash = to.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : to.substr(0, slash + 1);
    const std::string temp = folder + ".bench-copy-" + std::to_string(getpid());
    const int in = open(argv[1], O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (in < 0 || fstat(in, &st) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    const int out = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out < 0) {
        std::perror(temp.c_str());
        return 1;
    }
    for (off_t left = st.st_size; left > 0;) {
        const ssize_t n = copy_file_range(in, nullptr, out, nullptr, static_cast<size_t>(left), 0);
        if (n <= 0) {
            std::perror("copy_file_range");
            unlink(temp.c_str());
            return 1;
        }
        left -= n;
    }
    if (fsync(out) != 0 || close(out) != 0 || rename(temp.c_str(), to.c_str()) != 0) {
        std::perror(to.c_str());
        unlink(temp.c_str());
        return 1;
    }
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return 0;
}
