// SPDX-License-Identifier: MIT
#pragma once
// The fsync, fdatasync and rename calls this test program makes, in order, while a SyncCallLog is
// alive, so that a test can see a file reach the disk before it takes its name. The program defines
// those three functions itself; the dynamic linker finds a program's own definitions first, so every
// call in the program comes here, is noted and is handed on to the C library unchanged.

#include <sys/types.h>

#include <string>
#include <vector>

namespace rimok::faults {

struct SyncCall {
    enum class Kind { Sync, Rename };
    Kind kind;
    // The file synced, or the file renamed.
    dev_t device;
    ino_t inode;
    std::string to;  // a rename's new name
};

// Notes the calls from its making to its end; one at a time.
class SyncCallLog {
  public:
    SyncCallLog();
    ~SyncCallLog();
    SyncCallLog(const SyncCallLog&) = delete;
    SyncCallLog& operator=(const SyncCallLog&) = delete;

    std::vector<SyncCall> calls() const;
};

}  // namespace rimok::faults
