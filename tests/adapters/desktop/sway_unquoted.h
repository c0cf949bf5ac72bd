// SPDX-License-Identifier: MIT
#pragma once
// What sway does to a word of its command before wordexp sees it, for checking our quoting against
// the real wordexp: the outer single quotes go, the rest stays, and a run of blanks gets a backslash
// between each two. Nothing when the word is not one single-quoted sway argument.

#include <optional>
#include <string>
#include <string_view>

namespace rimok {

inline std::optional<std::string> swayUnquoted(std::string_view word) {
    if (word.size() < 2 || word.front() != '\'' || word.back() != '\'' ||
        word.substr(1, word.size() - 2).find('\'') != std::string_view::npos) {
        return std::nullopt;
    }
    std::string inner(word.substr(1, word.size() - 2));
    // It escapes a run of blanks for wordexp, whether or not the blanks are quoted.
    for (auto at = inner.find("  "); at != std::string::npos; at = inner.find("  ", at + 2)) {
        inner.insert(at + 1, "\\");
    }
    return inner;
}

}  // namespace rimok
