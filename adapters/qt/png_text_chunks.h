// SPDX-License-Identifier: MIT
#pragma once
// A PNG file's text chunks (tEXt, zTXt, iTXt) taken out before libpng sees them. libpng inflates every
// compressed one to almost 8 MB, and however many a file holds: a file of 1.5 MB held 200 of them and
// cost 19 s and 8 GB before a single pixel. They carry only comments, which a wallpaper never shows.

#include <string>
#include <string_view>

namespace rimok {

// The PNG file `png` without its text chunks, kept in `storage` when any were taken out; `png` itself
// when it has none. Past a chunk that does not fit in the file the rest is kept as it is, for the
// decoder to refuse.
std::string_view withoutTextChunks(std::string_view png, std::string& storage);

}  // namespace rimok
