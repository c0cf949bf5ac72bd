// SPDX-License-Identifier: MIT
#pragma once
// HEIC and AVIF base pictures through libheif (libde265 and dav1d underneath): the primary image,
// turned as its rotation and mirroring boxes say, and its ICC profile. A build without libheif reads
// none and says so.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/ports/picture_reader.h"

namespace rimok {

// libheif decodes a picture whole, its planes and its colours at about 9 bytes a pixel, at some
// 60 ns a pixel of one processor: 2^26 pixels (every phone's HEIF, 48 MP among them) take about
// 4 s and 600 MB; the 2^28 of other formats would take 10 s and 1.7 GB.
inline constexpr std::uint64_t kMaxHeifPixels = std::uint64_t{1} << 26;

// libheif's version where the build has it.
std::string heifDecoderVersion();

// Whether this build reads HEIF files (HEIC and AVIF) at all.
bool readsHeif();

// Whether the file is an ISO media file that names a HEIF brand, which libheif is then asked about.
bool looksLikeHeif(std::string_view file);

// As PictureReader::decode, for a file looksLikeHeif takes. Without libheif it refuses every file,
// saying that this build does not read the format.
DecodedPicture decodeHeif(std::string_view file, const std::vector<PictureSize>& sizes);

}  // namespace rimok
