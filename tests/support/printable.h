// SPDX-License-Identifier: MIT
#pragma once
// Test parameters name their cases: a text shown in quotes, each byte outside printable ASCII as
// \xHH, so that a name stays one short line of ASCII whatever the text holds.

#include <cstdio>
#include <ostream>
#include <string_view>

namespace rimok {

inline void printQuoted(std::string_view text, std::ostream* os) {
    *os << '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte > 0x7E || c == '"' || c == '\\') {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            *os << escaped;
        } else {
            *os << c;
        }
    }
    *os << '"';
}

}  // namespace rimok
