// SPDX-License-Identifier: MIT
// GNOME's primary on Wayland: Mutter's connectors mark the outputs, and only outputs it names.
#include <gtest/gtest.h>

#include "adapters/monitors/mutter_primary.h"

namespace rimok {
namespace {

std::string primaries(const Monitors& monitors) {
    std::string out;
    for (const Monitor& m : monitors) {
        out += (m.name.empty() ? "?" : m.name) + (m.primary ? "* " : " ");
    }
    return out;
}

TEST(MarkPrimary, OnlyOutputsMutterNames) {
    const Monitors outputs = {{"Meta-0", false, 0, 0, 1280, 1024, 1.0},
                              {"Meta-1", false, 1280, 0, 2560, 1600, 2.0},
                              {"", false, 3840, 0, 800, 600, 1.0}};
    const struct {
        const char* name;
        std::vector<std::string> primary;
        std::string marked;
    } cases[] = {
        {"one", {"Meta-1"}, "Meta-0 Meta-1* ? "},
        {"mirrored: the logical monitor's every connector", {"Meta-0", "Meta-1"}, "Meta-0* Meta-1* ? "},
        // A Mutter that is not this session's compositor names other connectors: no output is primary.
        {"none of ours", {"DP-1"}, "Meta-0 Meta-1 ? "},
        {"no answer", {}, "Meta-0 Meta-1 ? "},
        // An output the compositor left unnamed is never taken for an empty connector.
        {"an empty name", {""}, "Meta-0 Meta-1 ? "},
    };
    for (const auto& c : cases) {
        Monitors monitors = outputs;
        markPrimary(monitors, c.primary);
        EXPECT_EQ(primaries(monitors), c.marked) << c.name;
    }
}

TEST(MutterPrimary, NothingWithoutABus) {
    EXPECT_TRUE(mutterPrimaryConnectors("").empty());
    EXPECT_TRUE(mutterPrimaryConnectors("unix:path=/nonexistent/rimok-bus").empty());
}

}  // namespace
}  // namespace rimok
