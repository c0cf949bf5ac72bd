// SPDX-License-Identifier: MIT
#include "adapters/desktop/backdrop_properties.h"

#include <array>

namespace rimok {

namespace {

// Recognises the property names that hold a backdrop picture and cuts the monitor out of them.
// Both functions work on views into the caller's text, so the view that backdropMonitor returns
// lives only as long as that text.
bool allDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

bool isBackdropImageProperty(std::string_view name) {
    constexpr std::string_view kRoot = "/backdrop/";
    if (name.substr(0, kRoot.size()) != kRoot) {
        return false;
    }
    name.remove_prefix(kRoot.size());
    std::array<std::string_view, 4> parts;
    // A missing part stays empty and fails the tests below; text left in name after four parts
    // means a fifth, and the name is refused.
    for (auto& part : parts) {
        const auto slash = name.find('/');
        part = name.substr(0, slash);
        name = slash == std::string_view::npos ? std::string_view{} : name.substr(slash + 1);
    }
    if (!name.empty()) {
        return false;
    }
    // A missing prefix and a prefix with nothing behind it both give an empty view, which
    // allDigits refuses.
    const auto after = [](std::string_view part, std::string_view prefix) {
        return part.substr(0, prefix.size()) == prefix ? part.substr(prefix.size()) : std::string_view{};
    };
    // Monitors are named by their output ("monitorHDMI-1", "monitor0"); screens and workspaces by number.
    return allDigits(after(parts[0], "screen")) && parts[1].size() > 7 &&
           parts[1].substr(0, 7) == "monitor" && allDigits(after(parts[2], "workspace")) &&
           parts[3] == "last-image";
}

std::string_view backdropMonitor(std::string_view name) {
    constexpr std::string_view kMonitor = "/monitor";
    // "/backdrop/screen0/monitorDP-1/workspace0/last-image" gives "DP-1"; the rest of the name is
    // not checked here.
    const auto start = name.find(kMonitor);
    if (start == std::string_view::npos) {
        return {};
    }
    name.remove_prefix(start + kMonitor.size());
    return name.substr(0, name.find('/'));
}

}  // namespace rimok
