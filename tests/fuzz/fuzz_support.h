// SPDX-License-Identifier: MIT
#pragma once
// What the fuzz harnesses share: a check that stops the run with the broken property named, a scratch
// folder of the process's own for the files a harness reads and writes, and whole-file helpers.
// The harnesses run under libFuzzer (scripts/fuzz) and, as corpus replays, in every test run.

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace rimok::fuzz {

[[noreturn]] inline void broken(const char* property, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: property broken: %s\n", file, line, property);
    std::abort();
}

#define FUZZ_CHECK(property) ((property) ? void() : ::rimok::fuzz::broken(#property, __FILE__, __LINE__))

// Made at the first call, removed when the process ends. In memory when /dev/shm is there: the saves
// under test flush to disk, which would slow every run down to the disk's pace.
inline const std::string& scratchFolder() {
    struct Folder {
        Folder() {
            const std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                                   ? "/dev/shm"
                                                   : std::filesystem::temp_directory_path();
            path = (base / "rimok-fuzz-XXXXXX").string();
            if (!::mkdtemp(path.data())) {
                std::perror("rimok fuzz: mkdtemp");
                std::abort();
            }
        }
        ~Folder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
        std::string path;
    };
    static const Folder folder;
    return folder.path;
}

inline void writeFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    FUZZ_CHECK(out.good());
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Takes bytes off the front of the input: the choices a harness makes before the data it feeds.
class InputReader {
  public:
    InputReader(const std::uint8_t* data, std::size_t size)
        : rest_(reinterpret_cast<const char*>(data), size) {}
    std::uint8_t byte() {
        if (rest_.empty()) {
            return 0;
        }
        const auto b = static_cast<std::uint8_t>(rest_.front());
        rest_.remove_prefix(1);
        return b;
    }
    // Up to `n` bytes.
    std::string_view take(std::size_t n) {
        const std::string_view part = rest_.substr(0, n);
        rest_.remove_prefix(part.size());
        return part;
    }
    // Up to the next NUL (dropped) or the end.
    std::string_view field() {
        const std::size_t end = rest_.find('\0');
        const std::string_view part = rest_.substr(0, end);
        rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
        return part;
    }
    std::string_view rest() const { return rest_; }

  private:
    std::string_view rest_;
};

}  // namespace rimok::fuzz
