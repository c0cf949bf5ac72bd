// SPDX-License-Identifier: MIT
#pragma once
// Private profile files (the INI format): our stand-in for the platform's profile functions.
//
// A file is lines of "[section]" and "key=value". Section and key names match without regard to ASCII
// letter case, blanks (space, tab) around them ignored. A value is every byte after the first "=" up to
// the end of the line, not trimmed and not unquoted, so that what is written reads back byte for byte.
// CR LF, LF and a lone CR end a line when reading; lines written end with CR LF. A line without "=" is
// not a key. Only the first block of a section counts; in it, the first copy of a key counts.
//
// Reading streams the file and keeps at most a few hundred bytes per line, so a line of any length or
// a file of any size costs neither memory nor more than one pass.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rimok {

// A value read is cut here, as the platform's 256-byte buffer cut it.
inline constexpr std::size_t kProfileValueMaxBytes = 255;

// The values of `keys` in `section` of the file at `path` (UTF-8 on disk), in one pass: element i is
// the value of keys[i], at most kProfileValueMaxBytes bytes, or nullopt when the key is not in the
// section, the section is not in the file, or the file cannot be read as a regular file.
std::vector<std::optional<std::string>> readProfileKeys(const std::string& path, std::string_view section,
                                                        std::span<const std::string_view> keys);

// Whether two names are the same but for the letter case of ASCII letters, as profile names compare.
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b);

struct ProfileEntry {
    std::string key;
    std::string value;
};

// Writes the entries into `section` in one atomic rewrite of the file at `path`: every other line (other
// sections, other keys, comments, bytes that are no line of the format) stays as it was; the first copy
// of each key is replaced in place and later copies in the section are dropped; keys the section lacks
// are added after its last key, in the order given; a missing section is added at the end with all
// entries. Missing folders on the way to the file are made (mode 0700). A value holding a line break is
// written up to it only, so that it can never pose as further lines of the file.
//
// The old file is read once, and the new content must read back with every entry before it replaces
// the file. A file that another program changes meanwhile (written in place while it is read, or
// replaced before ours would replace it) is read again, a few times, so that its change is neither torn
// nor undone. A file larger than 256 MiB is no settings file and is refused.
//
// False when the file could not be read whole (its content would be lost), was too large, kept
// changing, or the new content could not be written; the old file then stays as it was, no temporary
// is left, and `why` (when given) says why in a developer's words.
bool writeProfileKeys(const std::string& path, std::string_view section,
                      std::span<const ProfileEntry> entries, std::string* why = nullptr);

}  // namespace rimok
