// SPDX-License-Identifier: MIT
#pragma once
// The ICC profile a BMP with the 124-byte header carries inside the file, which says that its pixels
// are not sRGB. A linked profile names a file of the machine the picture was made on: it is not
// followed.

#include <string>

namespace rimok {

// No profile of a real device comes near this; a larger one is no profile to apply.
inline constexpr std::size_t kMaxBmpProfileBytes = std::size_t{4} << 20;

// The embedded profile of the BMP at `path` (on disk); empty for a file without one, or one whose
// profile does not lie whole inside the file.
std::string embeddedBmpProfile(const std::string& path);

}  // namespace rimok
