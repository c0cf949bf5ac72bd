// SPDX-License-Identifier: MIT
#pragma once
// The fitted base picture kept from one make to the next, so that a photo costs its decoding once
// and every later make of the same picture for the same screen takes the BMP copy-and-patch way.
//
// Entries live in $XDG_CACHE_HOME/rimok/ (made 0700; used only while it is the user's own and closed
// to others), each a 24-bit BMP of the screen's size written by the atomic save with mode 0600, named
// by a hash of its key and the base picture's own size. The key is the base file's device, inode,
// size, modification and change times in ns, a hash of its first and last 64 KiB, the screen's size,
// and the version of the decoders, the fitting and the colour handling: a changed picture, even one
// rewritten in place with its old size and time, never finds an old entry. An entry that is not the
// user's, is a link or another kind of file, is open to others or is not a whole BMP of the screen's
// size is never used; the picture is then decoded as without the cache. At most kMaxFittedEntries
// are kept, the least recently used dropped.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/picture.h"
#include "core/values/picture_size.h"

namespace rimok {

inline constexpr std::size_t kMaxFittedEntries = 4;

// The key of the base picture at `basePath` (on disk) fitted to `screen` by decoders of `version`;
// nothing when the file cannot be opened or read.
std::optional<std::string> FittedPictureKey(const std::string& basePath, PictureSize screen, std::string_view version);

struct FittedEntry {
    std::string path;  // on disk, a 24-bit BMP of the screen's size
    PictureSize base;  // the base picture's own size
};

// The entry kept for `key` in `cacheHome`/rimok, when there is a sound one of the screen's size.
std::optional<FittedEntry> FindFittedPicture(const std::string& cacheHome, const std::string& key, PictureSize screen);

// Counts the entry as just used, once it has been read: touched before, it would be a file changed
// a moment ago, which a make reads only once its change is far enough from the clock to show.
void MarkFittedPictureUsed(const FittedEntry& entry);

// Keeps `fitted` for `key`. Never fails the make: a cache that cannot be written is only not written.
void KeepFittedPicture(const std::string& cacheHome, const std::string& key, const Picture& fitted, PictureSize base);

}  // namespace rimok
