// SPDX-License-Identifier: MIT
#include "base/diagnostics.h"

#include <cstdio>
#include <string>

namespace rimok {

namespace {
const char* programName = "rimok";
}  // namespace

void setDiagnosticsName(const char* name) {
    programName = name;
}

void NoteOnStderr(std::string_view text) {
    if (!text.empty() && text.back() == '\n') {
        text.remove_suffix(1);
    }
    std::string lines;
    for (;;) {
        const std::size_t end = text.find('\n');
        lines += programName;
        lines += ": ";
        lines += text.substr(0, end);
        lines += '\n';
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    // One write, so that lines of two threads do not mix.
    std::fwrite(lines.data(), 1, lines.size(), stderr);
    std::fflush(stderr);
}

}  // namespace rimok
