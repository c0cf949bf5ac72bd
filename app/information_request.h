// SPDX-License-Identifier: MIT
#pragma once
// The first arguments that only print something and end. They are answered before the single-instance
// lock and before a display is opened: they work in any terminal, and a copy asked only for its
// version never stands in for the running one or hands over to it.

#include <string_view>

namespace rimok {

enum class InformationRequest {
    None,     // any other first argument, or none: the program runs
    Help,     // -h, --help
    Version,  // -V, --version
};

// The first argument of the daily run: today's wallpaper when due, without a window or a box.
inline constexpr char kDailyArgument[] = "--daily";

// Only the whole first argument counts, as for the unattended run.
InformationRequest informationRequest(std::string_view firstArgument);

// Prints the help or the version on stdout. False when stdout could not take it.
bool printInformation(InformationRequest request);

}  // namespace rimok
