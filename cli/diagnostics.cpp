// SPDX-License-Identifier: MIT
#include "cli/diagnostics.h"

#include <iostream>
#include <string>

namespace rimok {

void reportOnStderr(std::string_view text) {
    // Only one closing line break is dropped: "a\n" prints one marked line, "a\n\n" a second with
    // nothing after the mark.
    if (!text.empty() && text.back() == '\n') {
        text.remove_suffix(1);
    }
    std::string lines;
    for (;;) {
        const std::size_t end = text.find('\n');
        lines += "rimok-render: ";
        lines += text.substr(0, end);
        lines += '\n';
        // With no break left, end is npos and substr has taken the rest.
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    std::cerr << lines << std::flush;
}

}  // namespace rimok
