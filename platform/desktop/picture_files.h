#pragma once
// The picture as the desktops are given it: an absolute path (a name never begins with "-", so no tool
// can take it for an option), and copies for the desktops that need a new name or a safe one.

#include <string>
#include <variant>

namespace rimok {

struct FileError {
    std::string reason;
};

// `path` made absolute against the current folder (symbolic links left as they are).
std::string absolutePath(const std::string& path);

// Desktops that do not reload a picture whose name they already show get a copy whose name alternates
// between two in $XDG_DATA_HOME/rimok/ (default ~/.local/share/rimok/). It lasts across logins, as
// the desktop's own setting does.
std::variant<std::string, FileError> alternatingCopy(const std::string& picture);

// A copy under a fixed, plain name in $XDG_RUNTIME_DIR/rimok/, for a name a desktop's parser cannot
// carry safely. Only for desktops that forget the wallpaper at logout anyway.
std::variant<std::string, FileError> runtimeCopy(const std::string& picture);

}  // namespace rimok
