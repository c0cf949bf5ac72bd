// SPDX-License-Identifier: MIT
// Which monitor the day strip goes on.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "core/values/monitor.h"

namespace rimok {
namespace {

struct StripCase {
    const char* name;
    Monitors monitors;
    std::string wanted;
    std::string expected;  // the chosen monitor's name; "" for none
};

// Printed as its name: gtest would dump the case's bytes, pointers included, into every test's name.
void PrintTo(const StripCase& c, std::ostream* out) {
    *out << c.name;
}

Monitor at(const char* name, int x, int y, bool primary = false) {
    return {name, primary, x, y, 1920, 1080, 1};
}

class StripMonitorTest : public testing::TestWithParam<StripCase> {};

TEST_P(StripMonitorTest, Chooses) {
    const StripCase& c = GetParam();
    const Monitor* chosen = StripMonitor(c.monitors, c.wanted);
    EXPECT_EQ(chosen ? chosen->name : std::string(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Monitors, StripMonitorTest,
    testing::Values(
        StripCase{"none", {}, "", ""}, StripCase{"named_on_an_empty_list", {}, "DP-1", ""},
        // X11: the primary wherever it lies, ahead of the one at 0,0.
        StripCase{"primary_not_at_the_origin",
                  {at("DP-1", 0, 360), at("DP-2", 1920, 0, true), at("HDMI-1", 4480, 416)},
                  "",
                  "DP-2"},
        // Wayland: no primary; the output at 0,0, wherever it is in the list.
        StripCase{"output_at_the_origin", {at("DP-1", 1920, 0), at("DP-2", 0, 0)}, "", "DP-2"},
        StripCase{"none_at_the_origin", {at("DP-1", 10, 0), at("DP-2", 0, 10)}, "", "DP-1"},
        StripCase{"named", {at("DP-1", 0, 0, true), at("DP-2", 1920, 0)}, "DP-2", "DP-2"},
        // A monitor named but unplugged: as if none were named.
        StripCase{"named_but_absent", {at("DP-1", 0, 0), at("DP-2", 1920, 0, true)}, "HDMI-1", "DP-2"},
        // Names are the connectors' exact spelling.
        StripCase{"named_in_another_case", {at("DP-1", 0, 0, true), at("DP-2", 1920, 0)}, "dp-2", "DP-1"}),
    [](const testing::TestParamInfo<StripCase>& info) { return info.param.name; });

TEST(PixelsPerInch, ScalesTheUsualInchAndRoundsHalfUp) {
    Monitor monitor;
    for (const auto& [scale, ppi] :
         {std::pair{1.0, 96}, {1.25, 120}, {1.5, 144}, {1.75, 168}, {2.0, 192}, {1.0 + 1.0 / 192, 97}}) {
        monitor.scale = scale;
        EXPECT_EQ(PixelsPerInchOf(monitor), ppi) << scale;
    }
}

}  // namespace
}  // namespace rimok
