// SPDX-License-Identifier: MIT
// Any bytes as a profile file: the keys written read back as written, a second write of the same keys
// changes no byte, and every key of other sections, and the other keys of the section written, read
// as they did before.

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/profile_file.h"
#include "tests/fuzz/fuzz_support.h"

namespace rimok {
namespace {

constexpr std::string_view kSection = "RIMOK";
constexpr std::size_t kNamesMax = 64;

std::string_view trimmedBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
        s.remove_suffix(1);
    }
    return s;
}

// The (section, key) names the file might hold, found by a loose look at its lines: every name the
// reader could answer for is among them, and a name it does not take answers nullopt both times.
std::vector<std::pair<std::string, std::string>> namesIn(std::string_view file) {
    std::set<std::pair<std::string, std::string>> names;
    std::string section;
    std::size_t start = 0;
    while (start < file.size() && names.size() < kNamesMax) {
        std::size_t end = file.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            end = file.size();
        }
        const std::string_view line = trimmedBlanks(file.substr(start, end - start));
        if (!line.empty() && line.front() == '[' && line.find(']') != std::string_view::npos) {
            section = std::string(trimmedBlanks(line.substr(1, line.find(']') - 1)));
        } else if (const auto eq = line.find('='); eq != std::string_view::npos) {
            names.emplace(section, std::string(trimmedBlanks(line.substr(0, eq))));
        }
        start = end + 1;
    }
    return {names.begin(), names.end()};
}

std::optional<std::string> readOne(const std::string& path, std::string_view section, std::string_view key) {
    const std::array<std::string_view, 1> keys = {key};
    return readProfileKeys(path, section, keys)[0];
}

// What reading gives back for a value written: up to its first line break, cut to the reader's length.
std::string asRead(std::string_view value) {
    return std::string(value.substr(0, value.find_first_of("\r\n")).substr(0, kProfileValueMaxBytes));
}

}  // namespace
}  // namespace rimok

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rimok;
    fuzz::InputReader input(data, size);
    // The entries first, each "key NUL value NUL", then the file after an empty key.
    std::vector<ProfileEntry> entries;
    while (entries.size() < 8) {
        const std::string_view key = input.field();
        if (key.empty()) {
            break;
        }
        entries.push_back({std::string(key.substr(0, 40)), std::string(input.field().substr(0, 300))});
    }
    const std::string_view original = input.rest();
    const std::string path = fuzz::scratchFolder() + "/RIMOK.INI";
    fuzz::writeFile(path, original);

    // Keys the writer takes are names the reader can find again: no line break, "=", "[" or blank edge.
    std::vector<ProfileEntry> written;
    std::set<std::string> writtenNames;
    for (const ProfileEntry& e : entries) {
        const std::string& k = e.key;
        bool takeable = k.find_first_of("\r\n=[]") == std::string::npos && trimmedBlanks(k) == k;
        for (const std::string& w : writtenNames) {
            takeable = takeable && !equalsIgnoringAsciiCase(w, k);
        }
        if (takeable) {
            written.push_back(e);
            writtenNames.insert(k);
        }
    }

    // What every other name reads now.
    const auto names = namesIn(original);
    std::vector<std::optional<std::string>> before;
    for (const auto& [section, key] : names) {
        before.push_back(readOne(path, section, key));
    }

    FUZZ_CHECK(writeProfileKeys(path, kSection, written));
    for (const ProfileEntry& e : written) {
        FUZZ_CHECK(readOne(path, kSection, e.key) == asRead(e.value));
    }
    const std::string first = fuzz::readFile(path);
    FUZZ_CHECK(writeProfileKeys(path, kSection, written));
    FUZZ_CHECK(fuzz::readFile(path) == first);

    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto& [section, key] = names[i];
        bool ours = equalsIgnoringAsciiCase(section, kSection);
        bool rewritten = false;
        for (const ProfileEntry& e : written) {
            rewritten = rewritten || (ours && equalsIgnoringAsciiCase(e.key, key));
        }
        if (!rewritten) {
            FUZZ_CHECK(readOne(path, section, key) == before[i]);
        }
    }
    return 0;
}
