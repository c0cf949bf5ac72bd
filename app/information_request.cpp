// SPDX-License-Identifier: MIT
#include "app/information_request.h"

#include <cstdio>

namespace rimok {

namespace {

// The build must define RIMOK_VERSION as a quoted string, since it initialises a char array.
constexpr char kVersion[] = RIMOK_VERSION;

constexpr char kHelp[] =
    "usage: rimok [-e | --daily]\n"
    "Puts this month's days on the desktop wallpaper. Started plainly, it shows its window.\n"
    "\n"
    "  -e, -E         make today's wallpaper unless one was made today, then end three seconds later\n"
    "                 (so does any other first argument found inside the text \"-e-E\")\n"
    "  --daily        the same without a window and without any box, also with no display: ends\n"
    "                 with 0 when today's wallpaper is there, 1 when not (the reason on stderr)\n"
    "  -h, --help     print this help and end\n"
    "  -V, --version  print the version and end\n"
    "\n"
    "See rimok(1); rimok-render makes the same picture without a window.\n";

}  // namespace

// Matches are exact and case-sensitive: "-v" or "--help=all" gives None, as does the empty text
// main() passes when there is no argument.
InformationRequest informationRequest(std::string_view firstArgument) {
    if (firstArgument == "-h" || firstArgument == "--help") {
        return InformationRequest::Help;
    }
    if (firstArgument == "-V" || firstArgument == "--version") {
        return InformationRequest::Version;
    }
    return InformationRequest::None;
}

bool printInformation(InformationRequest request) {
    if (request == InformationRequest::Help) {
        std::fputs(kHelp, stdout);
    } else if (request == InformationRequest::Version) {
        std::printf("rimok %s\n", kVersion);
    }
    // Buffered text may fail only when it is flushed, for instance on a full disk; ferror() adds a
    // write that failed earlier. main() reads errno after a false, so no call that could change it
    // belongs after the flush.
    return std::fflush(stdout) == 0 && !std::ferror(stdout);
}

}  // namespace rimok
