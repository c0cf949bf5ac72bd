#include "base/profile_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "base/atomic_save.h"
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

// Reads a profile file line by line through a fixed buffer, classifying each line as it goes.
class LineScanner {
  public:
    LineScanner(int fd, std::string_view section, std::span<const std::string_view> keys)
        : fd_(fd), section_(section), keys_(keys) {}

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
                if (c == '\r' && peek() == '\n') {
                    get();
                }
                line.terminated = true;
                break;
            }
            const auto byte = static_cast<unsigned char>(c);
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
        line.end = offset_;
        return !failed_;
    }

    bool failed() const { return failed_; }

  private:
    enum class Phase { Start, KeyName, SectionName, Value, Rest };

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

    bool fill() {
        if (failed_ || atEnd_) {
            return false;
        }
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
            return true;
        }
    }

    int fd_;
    std::string_view section_;
    std::span<const std::string_view> keys_;
    std::vector<char> buffer_ = std::vector<char>(kChunkBytes);
    std::size_t pos_ = 0;
    std::size_t size_ = 0;
    std::uint64_t offset_ = 0;
    bool failed_ = false;
    bool atEnd_ = false;
};

// mkdir -p for the folders above `path`; a folder that cannot be made shows up when the file is created.
void makeFoldersAbove(const std::string& path) {
    for (auto slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        ::mkdir(path.substr(0, slash).c_str(), 0700);
    }
}

class ProfileWriter {
  public:
    ProfileWriter(int input, AtomicFile& output) : input_(input), output_(output) {}

    bool copy(std::uint64_t from, std::uint64_t to) {
        while (from < to) {
            const std::size_t want =
                static_cast<std::size_t>(std::min<std::uint64_t>(buffer_.size(), to - from));
            const ssize_t n = ::pread(input_, buffer_.data(), want, static_cast<off_t>(from));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0 || !put(std::string_view(buffer_.data(), static_cast<std::size_t>(n)))) {
                return false;
            }
            from += static_cast<std::uint64_t>(n);
        }
        return true;
    }

    bool put(std::string_view bytes) {
        if (!bytes.empty()) {
            atLineStart_ = bytes.back() == '\n' || bytes.back() == '\r';
        }
        return output_.write(bytes.data(), bytes.size());
    }

    // A new line may only start after a line end; the last line of a file may lack one.
    bool startLine() { return atLineStart_ || put("\r\n"); }

    bool putEntry(const ProfileEntry& entry) {
        std::string_view value = entry.value;
        value = value.substr(0, value.find_first_of("\r\n"));
        return put(entry.key) && put("=") && put(value) && put("\r\n");
    }

  private:
    int input_;
    AtomicFile& output_;
    std::vector<char> buffer_ = std::vector<char>(kChunkBytes);
    bool atLineStart_ = true;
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

// What a first look at the old file tells the rewrite: where the section is and which keys it has.
struct SectionPlan {
    bool found = false;
    std::uint64_t insertAt = 0;  // the end of the section's last key line, else of its header
    std::vector<bool> present;
};

bool planSection(int fd, std::string_view section, std::span<const std::string_view> keys,
                 SectionPlan& plan) {
    plan.present.assign(keys.size(), false);
    LineScanner scanner(fd, section, keys);
    FirstBlock block;
    Line line;
    while (scanner.next(line) && !block.over(line)) {
        if (!block.contains()) {
            continue;
        }
        plan.found = true;
        if (line.kind != Line::Kind::Other) {
            plan.insertAt = line.end;  // the header, then each key line in turn
        }
        if (line.keyIndex >= 0) {
            plan.present[static_cast<std::size_t>(line.keyIndex)] = true;
        }
    }
    return !scanner.failed();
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
    std::vector<std::optional<std::string>> values(keys.size());
    FileDescriptor file(openRegularFile(path));
    if (file.get() < 0) {
        return values;
    }
    LineScanner scanner(file.get(), section, keys);
    FirstBlock block;
    Line line;
    while (scanner.next(line) && !block.over(line)) {
        if (block.contains() && line.keyIndex >= 0 && !values[static_cast<std::size_t>(line.keyIndex)]) {
            values[static_cast<std::size_t>(line.keyIndex)] = std::move(line.value);
        }
    }
    if (scanner.failed()) {
        // A file that cannot be read to the end reads as absent, never half.
        return std::vector<std::optional<std::string>>(keys.size());
    }
    return values;
}

bool writeProfileKeys(const std::string& path, std::string_view section,
                      std::span<const ProfileEntry> entries) {
    std::vector<std::string_view> keys;
    keys.reserve(entries.size());
    for (const auto& entry : entries) {
        keys.push_back(entry.key);
    }

    // The old file must be read whole, or the rewrite would drop what it could not read.
    FileDescriptor old(openRegularFile(path));
    if (old.get() < 0 && errno != ENOENT) {
        return false;
    }
    SectionPlan plan;
    plan.present.assign(keys.size(), false);
    if (old.get() >= 0 && !planSection(old.get(), section, keys, plan)) {
        return false;
    }
    if (old.get() < 0) {
        makeFoldersAbove(path);
    }

    AtomicFile output(path);
    if (output.failure() != AtomicFile::Failure::None) {
        return false;
    }
    ProfileWriter writer(old.get(), output);
    auto putMissing = [&] {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (!plan.present[i] && !writer.putEntry(entries[i])) {
                return false;
            }
        }
        return true;
    };

    if (old.get() >= 0) {
        if (::lseek(old.get(), 0, SEEK_SET) != 0) {
            return false;
        }
        LineScanner scanner(old.get(), section, keys);
        std::vector<bool> written(keys.size(), false);
        FirstBlock block;
        Line line;
        while (scanner.next(line)) {
            block.over(line);
            const bool inSection = block.contains();
            bool ok;
            if (inSection && line.keyIndex >= 0) {
                const auto index = static_cast<std::size_t>(line.keyIndex);
                // The first copy is replaced where it stands; later copies would only contradict it.
                ok = written[index] || (writer.startLine() && writer.putEntry(entries[index]));
                written[index] = true;
            } else {
                ok = writer.copy(line.start, line.end);
            }
            if (ok && plan.found && line.end == plan.insertAt && inSection) {
                ok = writer.startLine() && putMissing();
            }
            if (!ok) {
                return false;
            }
        }
        if (scanner.failed()) {
            return false;
        }
    }
    if (!plan.found) {
        if (!writer.startLine() || !writer.put("[") || !writer.put(section) || !writer.put("]\r\n") ||
            !putMissing()) {
            return false;
        }
    }
    return output.commit() == AtomicFile::Failure::None;
}

}  // namespace rimok
