// SPDX-License-Identifier: MIT
#pragma once
// The scans of a JPEG file, counted from its markers before it is decoded. A progressive JPEG is
// decoded once more over its whole picture for every scan, and nothing in the format bounds how many
// it has: an 8192 x 8192 file of 1 MB that repeats one scan 10,000 times took 70 s. Real files have a
// dozen or two; djpeg refuses more than 100 (its -maxscan), and so do we.

#include <cstddef>
#include <string_view>

namespace rimok {

inline constexpr std::size_t kMaxJpegScans = 100;

// The start-of-scan markers in `jpeg` up to its end-of-image marker (or the end of the bytes, or a
// segment that does not fit in them).
std::size_t jpegScanCount(std::string_view jpeg);

}  // namespace rimok
