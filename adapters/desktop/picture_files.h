// SPDX-License-Identifier: MIT
#pragma once
// The picture as the desktops are given it: an absolute path (a name never begins with "-", so no tool
// can take it for an option), and copies for the desktops that need a new name or a safe one.

#include <string>
#include <vector>

#include "adapters/desktop/result.h"

namespace rimok {

// `path` made absolute against the current folder (symbolic links left as they are).
std::string absolutePath(const std::string& path);

// Desktops that do not reload a picture under a name they have shown get a copy under a name they
// have never seen, RIMOK-<n>.BMP in $XDG_DATA_HOME/rimok/ (default ~/.local/share/rimok/), n one
// higher each time. Two names taking turns are not enough: budgie-wm keeps each picture it loaded by
// name and shows the old content again when a name comes back. The previous copy is kept (it may be on
// screen until the new one loads), older ones are removed. It lasts across logins, as the desktop's own
// setting does.
Result<std::string> freshCopy(const std::string& picture);

// The same for a desktop of several monitors, each showing its own picture: copies of `pictures` in
// their order, under numbers one after the other. The whole set shown until now is kept, as each
// monitor may still show its picture of it.
Result<std::vector<std::string>> freshCopies(const std::vector<std::string>& pictures);

// A copy under a fixed, plain name in $XDG_RUNTIME_DIR/rimok/, for a name a desktop's parser cannot
// carry safely. Only for desktops that forget the wallpaper at logout anyway.
Result<std::string> runtimeCopy(const std::string& picture);

}  // namespace rimok
