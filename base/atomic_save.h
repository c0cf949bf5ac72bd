// SPDX-License-Identifier: MIT
#pragma once
// Every file the program writes goes through here. The new content is written into an unnamed file in
// the target's folder (O_TMPFILE), so that a kill at any moment leaves nothing behind; it gets a name
// only once it is complete and on disk, and that name is renamed over the target at once, then the
// folder is synced. Where the file system has no unnamed files, a named temporary (".<name>.rimok-<n>")
// takes its place; a killed save's named temporary is removed by the next save in that folder. The
// temporary is private (0600) until the moment before it replaces the target, when it takes the
// target's mode, or a new file's usual mode (0666 less the umask).
//
// A symlinked target is saved through the link: the file at the end of the links is replaced, in its
// own folder, and the links stay. A link that points nowhere gets its file created there (as writing
// through it with any editor or the shell would), provided that folder exists; a loop of links is an
// error (ELOOP). A link is followed only when its owner is us or root, wherever it lies, so that nobody
// who may write a folder can point our save at another of our files; another's link is refused
// (EACCES) and nothing is written.
//
// On any failure the temporary is removed and the old file stays whole. A target that may not be
// written (a read-only file) is refused, though the folder would allow replacing it; so is one that is
// no regular file (a device, a FIFO). (Qt's QSaveFile reports success after a short write on a full
// disk, which is why this is ours.)

#include <cstddef>
#include <cstdint>
#include <string>

namespace rimok {

class AtomicFile {
  public:
    enum class Failure {
        None,
        Create,  // the temporary could not be made, or could not replace the target
        Write,   // a write or a flush stopped short
    };

    // Opens the temporary beside `path` (UTF-8 on disk), or beside the file its links end at; check
    // failure() before writing.
    explicit AtomicFile(std::string path);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Appends everything at the write position or records a Write failure; after a failure further
    // writes do nothing.
    bool write(const void* data, std::size_t size);
    // Writes everything at `offset`, leaving the write position where it was; failures as write().
    bool writeAt(const void* data, std::size_t size, std::uint64_t offset);
    // Cuts the new content to `size` bytes and moves the write position there.
    bool truncate(std::uint64_t size);

    // The temporary, open for reading and writing, for what the members above do not cover (copying
    // with copy_file_range, reading back what was written); -1 once creating it failed. A failure met
    // through it is recorded with failWrite, so that commit() refuses to replace the target.
    int fd() const { return fd_; }
    void failWrite(int error);

    // Makes the new content the file's. Returns the first failure met, if any.
    Failure commit();

    Failure failure() const { return failure_; }
    // errno of the first failure, for a reason on stderr.
    int error() const { return error_; }
    // The file that commit() replaces: the path given, or the file its links end at.
    const std::string& target() const { return target_; }

  private:
    void failWith(Failure failure);
    void failWith(Failure failure, int error);
    // At `offset`, or at the write position when it is negative.
    bool writeAll(const void* data, std::size_t size, std::int64_t offset);
    bool openTemporary();
    bool nameTemporary();
    void discard();

    std::string path_;
    std::string target_;
    std::string tempPath_;  // empty while the temporary has no name
    int fd_ = -1;
    Failure failure_ = Failure::None;
    int error_ = 0;
    bool committed_ = false;
};

}  // namespace rimok
