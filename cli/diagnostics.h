// SPDX-License-Identifier: MIT
#pragma once
// What rimok-render writes on stderr. Every line starts with "rimok-render: ", so that a script's log
// shows whose line it is; a text of several lines (a file name with a line break in it, the usage)
// carries the mark on each.

#include <string_view>

namespace rimok {

void reportOnStderr(std::string_view text);

}  // namespace rimok
