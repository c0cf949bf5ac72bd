// SPDX-License-Identifier: MIT
#include "base/profile_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>

#include "base/atomic_save.h"
#include "base/file_identity.h"
#include "base/folders.h"
#include "base/regular_file.h"

namespace rimok {

namespace {

// Files are read and copied in pieces of this size, whatever their lines' lengths.
constexpr std::size_t kChunkBytes = 65536;

bool isBlank(unsigned char c) {
    return c == ' ' || c == '\t';
}

unsigned char asciiLower(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c;
}

// Collects a section or key name with the blanks around it dropped. The platform passed names cut to
// 127 bytes; a longer name here can match none of ours, so it is only marked as too long, never kept.
class NameCollector {
  public:
    static constexpr std::size_t kMaxBytes = 127;

    void add(unsigned char c) {
        if (tooLong_) {
            return;
        }
        if (isBlank(c)) {
            // Blanks count only once a later non-blank shows they are inside the name; any number of
            // them may end it.
            if (!name_.empty() && !blanksOverflow_) {
                pending_.push_back(static_cast<char>(c));
                blanksOverflow_ = name_.size() + pending_.size() > kMaxBytes;
            }
            return;
        }
        if (blanksOverflow_) {
            tooLong_ = true;
            return;
        }
        name_ += pending_;
        pending_.clear();
        name_.push_back(static_cast<char>(c));
        tooLong_ = name_.size() > kMaxBytes;
    }

    bool is(std::string_view wanted) const { return !tooLong_ && equalsIgnoringAsciiCase(name_, wanted); }

  private:
    std::string name_;
    std::string pending_;
    bool blanksOverflow_ = false;
    bool tooLong_ = false;
};

struct Line {
    enum class Kind { Other, Section, Key };
    std::uint64_t start = 0;
    std::uint64_t end = 0;    // just after the line's terminator
    bool terminated = false;  // false only for a last line that runs to the end of the file
    Kind kind = Kind::Other;
    bool sectionMatches = false;  // a section line naming the wanted section
    int keyIndex = -1;            // a key line naming wanted key keyIndex
    std::string value;            // of a wanted key, its first kProfileValueMaxBytes bytes
};

// Reads a profile file line by line through a fixed buffer, classifying each line as it goes. With an
// echo, every byte read is also appended to it (in pieces of the buffer's size; flushEcho() makes it
// hold every line returned so far), so that a rewrite reads the old file once and keeps what it does
// not change without holding it.
class LineScanner {
  public:
    LineScanner(int fd, std::string_view section, std::span<const std::string_view> keys)
        : fd_(fd), section_(section), keys_(keys) {}

    void echoInto(AtomicFile& echo) { echo_ = &echo; }

    // The next line; false at the end of the file or on a read error (then failed() is true).
    bool next(Line& line) {
        if (peek() < 0) {
            return false;
        }
        line = Line{};
        line.start = offset_;
        Phase phase = Phase::Start;
        NameCollector name;
        for (int c = get(); c >= 0; c = get()) {
            if (c == '\n' || c == '\r') {
                // CR LF, CR and LF each end a line.
                if (c == '\r' && peek() == '\n') {
                    get();
                }
                line.terminated = true;
                break;
            }
            take(static_cast<unsigned char>(c), phase, name, line);
        }
        line.end = offset_;
        return !failed_;
    }

    void flushEcho() { flushEcho(pos_); }
    bool failed() const { return failed_; }
    // The bytes read so far.
    std::uint64_t offset() const { return offset_; }

  private:
    enum class Phase { Start, KeyName, SectionName, Value, Rest };

    // One byte of a line: leading blanks, then a section's name in brackets, or a key's name up to
    // "=" and its value to the end of the line.
    void take(unsigned char byte, Phase& phase, NameCollector& name, Line& line) const {
        switch (phase) {
            case Phase::Start:
                if (isBlank(byte)) {
                    break;
                }
                phase = byte == '[' ? Phase::SectionName : Phase::KeyName;
                if (phase == Phase::SectionName) {
                    break;
                }
                [[fallthrough]];
            case Phase::KeyName:
                if (byte == '=') {
                    phase = Phase::Value;
                    line.kind = Line::Kind::Key;
                    line.keyIndex = wantedKey(name);
                } else {
                    name.add(byte);
                }
                break;
            case Phase::SectionName:
                if (byte == ']') {
                    phase = Phase::Rest;
                    line.kind = Line::Kind::Section;
                    line.sectionMatches = name.is(section_);
                } else {
                    name.add(byte);
                }
                break;
            case Phase::Value:
                if (line.keyIndex >= 0 && line.value.size() < kProfileValueMaxBytes) {
                    line.value.push_back(static_cast<char>(byte));
                }
                break;
            case Phase::Rest:
                break;
        }
    }

    int wantedKey(const NameCollector& name) const {
        for (std::size_t i = 0; i < keys_.size(); ++i) {
            if (name.is(keys_[i])) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    int peek() {
        if (pos_ == size_ && !fill()) {
            return -1;
        }
        return static_cast<unsigned char>(buffer_[pos_]);
    }

    int get() {
        const int c = peek();
        if (c >= 0) {
            ++pos_;
            ++offset_;
        }
        return c;
    }

    void flushEcho(std::size_t upTo) {
        if (echo_ && upTo > echoFrom_) {
            echo_->write(buffer_.data() + echoFrom_, upTo - echoFrom_);
        }
        echoFrom_ = upTo;
    }

    bool fill() {
        if (failed_ || atEnd_) {
            return false;
        }
        flushEcho(size_);
        for (;;) {
            const ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                failed_ = true;
                return false;
            }
            if (n == 0) {
                atEnd_ = true;
                return false;
            }
            pos_ = 0;
            size_ = static_cast<std::size_t>(n);
            echoFrom_ = 0;
            return true;
        }
    }

    int fd_;
    std::string_view section_;
    std::span<const std::string_view> keys_;
    std::vector<char> buffer_ = std::vector<char>(kChunkBytes);
    std::size_t pos_ = 0;
    std::size_t size_ = 0;
    std::size_t echoFrom_ = 0;  // the first byte of the buffer not yet echoed
    AtomicFile* echo_ = nullptr;
    std::uint64_t offset_ = 0;
    bool failed_ = false;
    bool atEnd_ = false;
};

// Follows which lines belong to the first block of the wanted section; a later block of the same name
// is left as any other section would be.
class FirstBlock {
  public:
    // Takes the next line; true once the block has ended, so that nothing after it matters to a reader.
    bool over(const Line& line) {
        if (line.kind == Line::Kind::Section) {
            inside_ = !seen_ && line.sectionMatches;
            seen_ = seen_ || inside_;
        }
        return seen_ && !inside_;
    }
    // Whether the line last taken lies in the block, its header included.
    bool contains() const { return inside_; }

  private:
    bool seen_ = false;
    bool inside_ = false;
};

using Values = std::vector<std::optional<std::string>>;

// The values of `keys` in the first block of `section`, read from the file's current offset; nullopt
// when the file cannot be read to the end of that block.
std::optional<Values> scanValues(int fd, std::string_view section, std::span<const std::string_view> keys) {
    Values values(keys.size());
    LineScanner scanner(fd, section, keys);
    FirstBlock block;
    Line line;
    while (scanner.next(line) && !block.over(line)) {
        if (block.contains() && line.keyIndex >= 0 && !values[static_cast<std::size_t>(line.keyIndex)]) {
            values[static_cast<std::size_t>(line.keyIndex)] = std::move(line.value);
        }
    }
    if (scanner.failed()) {
        return std::nullopt;
    }
    return values;
}

// A settings file is a few kilobytes; one this large is no settings file, and rewriting it would take
// long. It is refused whole rather than cut.
constexpr std::uint64_t kMaxRewrittenBytes = 256u << 20;
// Another program that keeps rewriting the file while we save gets a few chances to finish first.
constexpr int kSaveAttempts = 4;

// What an entry's line reads back as: up to a line break, which is never written, and cut as reading cuts.
std::string valueReadBack(const ProfileEntry& entry) {
    std::string value = entry.value.substr(0, entry.value.find_first_of("\r\n"));
    value.resize(std::min(value.size(), kProfileValueMaxBytes));
    return value;
}

// Whether the old file is still in the state the new content was made from: not replaced, not grown
// or shrunk, not written in place. (A missing file must still be missing.)
bool unchangedSince(const struct stat& before, const struct stat& now) {
    return identityOf(before) == identityOf(now);
}

enum class Outcome { Written, Failed, Changed };

// Writes the new file as the old one streams past: every line of the old file is echoed into the new
// one as it is read, and a line of a wanted key is then taken back and replaced by the entry. Keys the
// section lacks belong after its last key line, which is known only when the section has ended; lines
// echoed after that point are then moved up in the new file to make room.
class SectionRewriter {
  public:
    SectionRewriter(AtomicFile& output, std::span<const ProfileEntry> entries)
        : output_(output), entries_(entries), written_(entries.size(), false) {}

    bool rewrite(int old, std::string_view section, std::span<const std::string_view> keys,
                 std::uint64_t& bytesRead) {
        LineScanner scanner(old, section, keys);
        scanner.echoInto(output_);
        FirstBlock block;
        Line line;
        bool wasInside = false;
        while (scanner.next(line)) {
            block.over(line);
            const bool inside = block.contains();
            atLineStart_ = line.terminated;
            // Lines outside the section only pass through; around it the new file must be exact.
            if (inside || wasInside) {
                scanner.flushEcho();
            }
            if (inside && line.keyIndex >= 0) {
                const auto index = static_cast<std::size_t>(line.keyIndex);
                // The first copy is replaced where it stands; later copies would only contradict it.
                output_.truncate(position() - (line.end - line.start));
                atLineStart_ = true;
                if (!written_[index]) {
                    putEntry(entries_[index]);
                }
                written_[index] = true;
            }
            if (inside) {
                found_ = true;
                if (line.kind != Line::Kind::Other) {
                    insertAt_ = position();  // the header, then each key line in turn
                }
            } else if (wasInside) {
                insertMissing();
            }
            wasInside = inside;
        }
        scanner.flushEcho();
        if (wasInside) {
            insertMissing();
        }
        bytesRead = scanner.offset();
        return !scanner.failed();
    }

    // A file without the section gets it at its end, with every entry.
    void addSectionIfMissing(std::string_view section) {
        if (!found_) {
            startLine();
            put("[");
            put(section);
            put("]\r\n");
            put(missingEntries());
        }
    }

  private:
    std::uint64_t position() const {
        const off_t at = ::lseek(output_.fd(), 0, SEEK_CUR);
        return at < 0 ? 0 : static_cast<std::uint64_t>(at);
    }

    void put(std::string_view bytes) {
        if (!bytes.empty()) {
            atLineStart_ = bytes.back() == '\n' || bytes.back() == '\r';
        }
        output_.write(bytes.data(), bytes.size());
    }

    // A new line may only start after a line end; the last line of a file may lack one.
    void startLine() {
        if (!atLineStart_) {
            put("\r\n");
        }
    }

    void putEntry(const ProfileEntry& entry) { put(entryLine(entry)); }

    static std::string entryLine(const ProfileEntry& entry) {
        const std::string_view value =
            std::string_view(entry.value).substr(0, entry.value.find_first_of("\r\n"));
        return entry.key + "=" + std::string(value) + "\r\n";
    }

    std::string missingEntries() const {
        std::string lines;
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (!written_[i]) {
                lines += entryLine(entries_[i]);
            }
        }
        return lines;
    }

    void insertMissing() {
        const std::string lines = missingEntries();
        std::fill(written_.begin(), written_.end(), true);
        const std::uint64_t end = position();
        if (lines.empty()) {
            return;
        }
        if (insertAt_ == end) {
            startLine();
            put(lines);
            return;
        }
        // Moved from the end backwards, so that no byte is overwritten before it has been moved; the
        // line before insertAt_ is followed by others, so it has its line end.
        std::vector<char> buffer(kChunkBytes);
        for (std::uint64_t from = end; from > insertAt_;) {
            const std::size_t n =
                static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), from - insertAt_));
            from -= n;
            const ssize_t got = ::pread(output_.fd(), buffer.data(), n, static_cast<off_t>(from));
            if (got != static_cast<ssize_t>(n)) {
                output_.failWrite(got < 0 ? errno : EIO);
                return;
            }
            output_.writeAt(buffer.data(), n, from + lines.size());
        }
        output_.writeAt(lines.data(), lines.size(), insertAt_);
        ::lseek(output_.fd(), 0, SEEK_END);
    }

    AtomicFile& output_;
    std::span<const ProfileEntry> entries_;
    std::vector<bool> written_;
    bool found_ = false;
    std::uint64_t insertAt_ = 0;  // in the new file: the end of the section's header or last key line
    bool atLineStart_ = true;
};

// Whether the new file holds every entry as a reader will find it.
bool holdsEveryEntry(AtomicFile& output, std::string_view section, std::span<const std::string_view> keys,
                     std::span<const ProfileEntry> entries) {
    if (::lseek(output.fd(), 0, SEEK_SET) != 0) {
        return false;
    }
    const auto values = scanValues(output.fd(), section, keys);
    if (!values) {
        return false;
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // A key given twice is read back as its first copy.
        const auto first =
            static_cast<std::size_t>(std::find_if(entries.begin(), entries.end(),
                                                  [&](const ProfileEntry& e) {
                                                      return equalsIgnoringAsciiCase(e.key, entries[i].key);
                                                  }) -
                                     entries.begin());
        if ((*values)[first] != valueReadBack(entries[first])) {
            return false;
        }
    }
    return true;
}

// Opens the old file, which must be read whole or the rewrite would drop what it could not read, and
// takes its status. A missing file is no failure: its folders are made. False, with `why`, otherwise.
bool openOldFile(const std::string& path, FileDescriptor& old, struct stat& before, std::string& why) {
    old.reset(openRegularFile(path));
    if (old.get() < 0) {
        if (errno != ENOENT) {
            why = errno == EINVAL ? "no regular file" : std::strerror(errno);
            return false;
        }
        // A folder that cannot be made shows up when the file is created, with its reason.
        if (const std::size_t slash = path.rfind('/'); slash != std::string::npos && slash > 0) {
            makeFolders(path.substr(0, slash));
        }
        return true;
    }
    if (::fstat(old.get(), &before) != 0) {
        why = std::strerror(errno);
        return false;
    }
    if (static_cast<std::uint64_t>(before.st_size) > kMaxRewrittenBytes) {
        why = "larger than " + std::to_string(kMaxRewrittenBytes >> 20) +
              " MiB, too large for a settings file; left as it is";
        return false;
    }
    return true;
}

// Whether the file was replaced or created by another program since it was read: saving now would
// undo that change.
bool replacedSinceRead(const std::string& path, bool existed, const struct stat& before) {
    struct stat now {};
    const bool exists = ::stat(path.c_str(), &now) == 0;
    return exists != existed || (exists && !unchangedSince(before, now));
}

Outcome writeOnce(const std::string& path, std::string_view section, std::span<const ProfileEntry> entries,
                  std::span<const std::string_view> keys, std::string& why) {
    FileDescriptor old;
    struct stat before {};
    if (!openOldFile(path, old, before, why)) {
        return Outcome::Failed;
    }
    AtomicFile output(path);
    const auto saveFailed = [&] {
        why = std::strerror(output.error());
        return Outcome::Failed;
    };
    if (output.failure() != AtomicFile::Failure::None) {
        return saveFailed();
    }
    SectionRewriter rewriter(output, entries);
    if (old.get() >= 0) {
        std::uint64_t bytesRead = 0;
        struct stat after {};
        if (!rewriter.rewrite(old.get(), section, keys, bytesRead)) {
            why = std::string("cannot be read: ") + std::strerror(errno);
            return Outcome::Failed;
        }
        // Written in place meanwhile: what was read may be half old, half new.
        if (::fstat(old.get(), &after) != 0 || !unchangedSince(before, after) ||
            bytesRead != static_cast<std::uint64_t>(before.st_size)) {
            return Outcome::Changed;
        }
    }
    rewriter.addSectionIfMissing(section);
    if (output.failure() != AtomicFile::Failure::None) {
        return saveFailed();
    }
    if (!holdsEveryEntry(output, section, keys, entries)) {
        why = "the new content lacks keys it was given; left as it was";
        return Outcome::Failed;
    }
    if (replacedSinceRead(path, old.get() >= 0, before)) {
        return Outcome::Changed;
    }
    if (output.commit() != AtomicFile::Failure::None) {
        return saveFailed();
    }
    return Outcome::Written;
}

}  // namespace

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (asciiLower(static_cast<unsigned char>(a[i])) != asciiLower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

std::vector<std::optional<std::string>> readProfileKeys(const std::string& path, std::string_view section,
                                                        std::span<const std::string_view> keys) {
    FileDescriptor file(openRegularFile(path));
    if (file.get() < 0) {
        return Values(keys.size());
    }
    // A file that cannot be read to the end reads as absent, never half.
    return scanValues(file.get(), section, keys).value_or(Values(keys.size()));
}

bool writeProfileKeys(const std::string& path, std::string_view section,
                      std::span<const ProfileEntry> entries, std::string* why) {
    std::string reason;
    std::vector<std::string_view> keys;
    keys.reserve(entries.size());
    for (const auto& entry : entries) {
        keys.push_back(entry.key);
    }
    for (int attempt = 0; attempt < kSaveAttempts; ++attempt) {
        if (attempt > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10 << attempt));
        }
        switch (writeOnce(path, section, entries, keys, reason)) {
            case Outcome::Written:
                return true;
            case Outcome::Failed:
                if (why) {
                    *why = std::move(reason);
                }
                return false;
            case Outcome::Changed:
                break;
        }
    }
    if (why) {
        *why = "another program kept changing it while it was saved; left as that program made it";
    }
    return false;
}

}  // namespace rimok
