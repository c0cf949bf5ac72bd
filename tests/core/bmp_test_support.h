#pragma once
// Helpers for the picture tests: BMP files built byte by byte, scratch folders, and a child process
// that meets a real fault (a file size limit, a full tmpfs, an unprivileged user) without touching the
// test runner itself.

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/error.h"

namespace rimok::testing {

// A BMP file described field by field; build() lays it out as the format does. Every field can be set
// to a wrong value on purpose.
struct BmpFile {
    std::uint32_t headerSize = 40;
    std::int32_t width = 1;
    std::int32_t height = 1;
    std::uint16_t planes = 1;
    std::uint16_t depth = 24;
    std::uint32_t compression = 0;
    std::uint32_t colorsUsed = 0;
    std::vector<std::uint32_t> masks;     // written right after the header when not empty
    std::vector<std::uint32_t> palette;   // 0x00RRGGBB; 4 bytes an entry, 3 with the 12-byte header
    std::string pixels;                   // the pixel data exactly as stored
    std::optional<std::uint32_t> offset;  // the field only: the pixels always follow the palette

    std::string build() const {
        std::string out;
        auto put16 = [&](std::uint32_t v) {
            out += static_cast<char>(v);
            out += static_cast<char>(v >> 8);
        };
        auto put32 = [&](std::uint32_t v) {
            put16(v);
            put16(v >> 16);
        };
        const std::size_t entry = headerSize == 12 ? 3 : 4;
        const std::size_t at = 14 + headerSize + masks.size() * 4 + palette.size() * entry;
        const std::uint32_t dataAt = offset.value_or(static_cast<std::uint32_t>(at));
        out += "BM";
        put32(static_cast<std::uint32_t>(at + pixels.size()));
        put32(0);
        put32(dataAt);
        put32(headerSize);
        if (headerSize == 12) {
            put16(static_cast<std::uint32_t>(width));
            put16(static_cast<std::uint32_t>(height));
            put16(planes);
            put16(depth);
        } else {
            put32(static_cast<std::uint32_t>(width));
            put32(static_cast<std::uint32_t>(height));
            put16(planes);
            put16(depth);
            put32(compression);
            put32(static_cast<std::uint32_t>(pixels.size()));
            put32(0);
            put32(0);
            put32(colorsUsed);
            put32(0);
            if (headerSize > 40) {
                out.append(headerSize - 40, '\0');
            }
        }
        for (auto m : masks) {
            put32(m);
        }
        for (auto c : palette) {
            put16(c);  // blue, green
            out += static_cast<char>(c >> 16);
            if (entry == 4) {
                out += '\0';
            }
        }
        return out + pixels;
    }
};

// Rows of values packed at `depth` bits, each row padded to 4 bytes, in the order given. Depth 24
// takes 0xRRGGBB and stores blue, green, red; 16 and 32 store the value little-endian.
inline std::string packRows(int depth, const std::vector<std::vector<std::uint32_t>>& rows) {
    std::string out;
    for (const auto& row : rows) {
        std::string bytes;
        if (depth < 8) {
            bytes.assign((row.size() * depth + 7) / 8, '\0');
            for (std::size_t x = 0; x < row.size(); ++x) {
                const std::size_t bit = x * depth;
                bytes[bit / 8] = static_cast<char>(bytes[bit / 8] | row[x] << (8 - depth - bit % 8));
            }
        } else {
            for (auto v : row) {
                for (int i = 0; i < depth / 8; ++i) {
                    bytes += static_cast<char>(v >> (8 * i));
                }
            }
        }
        bytes.resize((bytes.size() + 3) / 4 * 4, '\0');
        out += bytes;
    }
    return out;
}

// The message of the error an action throws, or "(no error)".
inline std::string messageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const RimokError& error) {
        return error.what();
    }
    return "(no error)";
}

inline std::string readWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeWholeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::vector<std::string> namesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A scratch folder that everyone may enter and read (a child may run as another user), removed at the end.
class TempDir {
  public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "rimok-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            throw std::runtime_error("mkdtemp failed");
        }
        path_ = pattern;
        ::chmod(path_.c_str(), 0755);
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

// What happened in the child: the error it threw, or the text its body returned.
struct ChildOutcome {
    enum class Kind { Returned, Threw, Skipped, Crashed } kind = Kind::Crashed;
    std::string text;
};

struct ChildSetting {
    // Writes past this many bytes of any one file fail with EFBIG (SIGXFSZ is ignored).
    std::optional<rlim_t> fileSizeLimit = std::nullopt;
    // The child runs as the user nobody when the tests run as root, since root ignores permission bits.
    bool unprivileged = false;
    // A tmpfs of this many bytes is mounted on this folder, in a mount namespace of the child's own,
    // so it vanishes with the child. Where mounting is not allowed the outcome is Skipped.
    std::optional<std::pair<std::string, std::size_t>> tmpfs = std::nullopt;
};

inline ChildOutcome runInChild(const ChildSetting& setting, const std::function<std::string()>& body) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        throw std::runtime_error("pipe failed");
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        auto finish = [&](char kind, const std::string& text) {
            const std::string message = kind + text;
            [[maybe_unused]] auto n = ::write(pipeFds[1], message.data(), message.size());
            ::_exit(0);
        };
        if (setting.tmpfs) {
            const std::string options = "size=" + std::to_string(setting.tmpfs->second);
            if (::unshare(CLONE_NEWNS) != 0 ||
                ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount("tmpfs", setting.tmpfs->first.c_str(), "tmpfs", 0, options.c_str()) != 0) {
                finish('S', "cannot mount a tmpfs here");
            }
        }
        if (setting.fileSizeLimit) {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{*setting.fileSizeLimit, *setting.fileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (setting.unprivileged && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            finish('S', "cannot become nobody");
        }
        try {
            finish('R', body());
        } catch (const RimokError& error) {
            finish('T', error.what());
        } catch (const std::exception& error) {
            finish('C', error.what());
        }
    }
    ::close(pipeFds[1]);
    std::string received;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            break;
        }
        received.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ChildOutcome outcome;
    if (!received.empty()) {
        outcome.text = received.substr(1);
        switch (received[0]) {
            case 'R':
                outcome.kind = ChildOutcome::Kind::Returned;
                break;
            case 'T':
                outcome.kind = ChildOutcome::Kind::Threw;
                break;
            case 'S':
                outcome.kind = ChildOutcome::Kind::Skipped;
                break;
            default:
                outcome.kind = ChildOutcome::Kind::Crashed;
        }
    }
    return outcome;
}

}  // namespace rimok::testing
