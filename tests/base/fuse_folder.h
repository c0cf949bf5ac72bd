// SPDX-License-Identifier: MIT
#pragma once
// A real folder on a file system without unnamed files (O_TMPFILE), as a network or FUSE file system
// is: a bindfs mount of a scratch folder. FUSE refuses O_TMPFILE with EOPNOTSUPP, which is what sends
// a save to its named temporary. Mounting needs root and bindfs; without them a test skips.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/write_faults.h"

namespace rimok::faults {

class FuseFolder {
  public:
    FuseFolder() {
        ::mkdir((scratch_ / "source").c_str(), 0755);
        ::mkdir((scratch_ / "mount").c_str(), 0755);
        if (::geteuid() != 0 || ::access("/usr/bin/bindfs", X_OK) != 0) {
            why_ = "needs root and bindfs to mount a folder without unnamed files";
            return;
        }
        const std::string command =
            "/usr/bin/bindfs '" + (scratch_ / "source") + "' '" + (scratch_ / "mount") + "'";
        if (std::system(command.c_str()) != 0) {
            why_ = "bindfs could not mount (no /dev/fuse?)";
            return;
        }
        mounted_ = true;
        const int probe = ::open(path().c_str(), O_TMPFILE | O_RDWR, 0600);
        if (probe >= 0) {
            ::close(probe);
            why_ = "this FUSE offers unnamed files";
        }
    }
    ~FuseFolder() {
        if (mounted_) {
            if (std::system(("/usr/bin/umount '" + path() + "'").c_str()) != 0) {
                std::fprintf(stderr, "cannot unmount %s\n", path().c_str());
            }
        }
    }
    FuseFolder(const FuseFolder&) = delete;
    FuseFolder& operator=(const FuseFolder&) = delete;

    // Empty when the folder is ready; otherwise why a test must skip.
    const std::string& whyNot() const { return why_; }
    std::string path() const { return scratch_ / "mount"; }

  private:
    ScratchFolder scratch_;
    std::string why_;
    bool mounted_ = false;
};

}  // namespace rimok::faults
