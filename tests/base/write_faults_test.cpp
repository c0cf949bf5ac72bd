// SPDX-License-Identifier: MIT
#include "tests/support/write_faults.h"

#include <gtest/gtest.h>

#include <csignal>

namespace rimok::faults {
namespace {

// The fault helpers must really fault, or every test built on them would pass without testing anything.

TEST(WriteFaults, FileSizeLimitCutsAWriteShort) {
    ScratchFolder folder;
    const std::string path = folder / "grow";
    const std::string report = runInChildWithFileSizeLimit(4, [&] {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const ssize_t first = ::write(fd, "abcdef", 6);
        const ssize_t second = ::write(fd, "gh", 2);
        const int error = errno;
        ::close(fd);
        return std::to_string(first) + " " + std::to_string(second) + " " + (error == EFBIG ? "EFBIG" : "?");
    });
    EXPECT_EQ(report, "4 -1 EFBIG");
    EXPECT_EQ(fileBytes(path), "abcd");
}

TEST(WriteFaults, UnprivilegedChildMeetsPermissionBits) {
    ScratchFolder folder;
    ::chmod(folder.path().c_str(), 0555);
    const std::string report = runAsUnprivileged([&] {
        const int fd = ::open((folder / "new").c_str(), O_WRONLY | O_CREAT, 0644);
        return std::string(fd < 0 && errno == EACCES ? "refused" : "written");
    });
    EXPECT_EQ(report, "refused");
}

TEST(WriteFaults, ChildThatDiesIsReportedNotTakenForASuccess) {
    EXPECT_EQ(runInChild([] {},
                         []() -> std::string {
                             // The default action, whatever handler a sanitizer put in place: the
                             // child must die of the signal.
                             std::signal(SIGSEGV, SIG_DFL);
                             std::raise(SIGSEGV);
                             return "ok";
                         }),
              "signal 11");
    EXPECT_EQ(runInChild([] {}, []() -> std::string { throw std::runtime_error("boom"); }),
              "exception: boom");
}

}  // namespace
}  // namespace rimok::faults
