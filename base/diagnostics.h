// SPDX-License-Identifier: MIT
#pragma once
// What the programs write on stderr. Every line starts with the program's name and ": ", so that a log
// that several programs write to shows whose line it is; a text of several lines (a file name with a
// line break in it, the usage) carries the mark on each.

#include <string_view>

namespace rimok {

// The name each line starts with: "rimok" unless a program names itself at its start.
void setDiagnosticsName(const char* name);

// Writes `text` on stderr, a line break ending a line and the text; stderr is flushed.
void NoteOnStderr(std::string_view text);

}  // namespace rimok
