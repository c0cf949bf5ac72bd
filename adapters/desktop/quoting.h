// SPDX-License-Identifier: MIT
#pragma once
// Putting a file's path into the languages the desktops read: a file URL, a JavaScript string, a sway
// command. Every function here is pure, so each can be tested against hostile file names.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rimok {

// "file://" and the path with every byte outside [A-Za-z0-9/._~-] percent-encoded (UTF-8 stays
// bytes, so a Japanese name becomes %E6...). `path` is absolute.
std::string fileUrl(std::string_view path);

// A double-quoted JavaScript string literal of the UTF-8 text, every UTF-16 unit outside
// [A-Za-z0-9/._~:%-] written as \uXXXX. Nothing in it can end the string or the line.
std::string javaScriptString(std::string_view utf8);

// A monitor's picture for a desktop that tells its screens by their top-left corners.
struct PlacedPicture {
    int x = 0;
    int y = 0;
    std::string path;  // absolute
};

// The Plasma shell script that sets the picture on every desktop (the wallpaper plugin org.kde.image):
// the picture placed at the top-left corner of the desktop's screen, else `path`.
std::string plasmaWallpaperScript(std::string_view path, const std::vector<PlacedPicture>& placed = {});

// sway hands the argument of "output * bg" to wordexp(3) with command substitution allowed. The word
// for a path, quoted for sway's own parser and then for wordexp, or nothing when the path holds a
// character that cannot be carried through both (', \\ and a newline): the caller then hands over a copy
// under a safe name.
std::optional<std::string> swayPathWord(std::string_view path);

// The one swaymsg argument for a path swayPathWord accepts.
// `output` is sway's name of an output, or "*" for all of them; a caller passes only plain names.
std::string swayBackgroundCommand(std::string_view word, std::string_view output = "*");

}  // namespace rimok
