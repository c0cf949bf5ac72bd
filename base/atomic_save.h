#pragma once
// Every file the program writes goes through here: a temporary file in the target's folder, every
// write checked, fsync, rename over the target, fsync of the folder. On any failure the temporary is
// removed and the old file stays whole. A target that may not be written (a read-only file) is
// refused, though the folder would allow replacing it. (Qt's QSaveFile reports success after a short
// write on a full disk, which is why this is ours.)

#include <cstddef>
#include <string>

namespace rimok {

class AtomicFile {
  public:
    enum class Failure {
        None,
        Create,  // the temporary could not be made, or could not replace the target
        Write,   // a write or a flush stopped short
    };

    // Opens the temporary beside `path` (UTF-8 on disk); check failure() before writing.
    explicit AtomicFile(std::string path);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Writes everything or records a Write failure; after a failure further writes do nothing.
    bool write(const void* data, std::size_t size);

    // Makes the new content the file's. Returns the first failure met, if any.
    Failure commit();

    Failure failure() const { return failure_; }
    // errno of the first failure, for a reason on stderr.
    int error() const { return error_; }

  private:
    void failWith(Failure failure);
    void discard();

    std::string path_;
    std::string tempPath_;
    int fd_ = -1;
    Failure failure_ = Failure::None;
    int error_ = 0;
    bool committed_ = false;
};

}  // namespace rimok
