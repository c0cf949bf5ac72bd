#pragma once
// Windows BMP files: our own reader and writer.

#include <string>
#include <string_view>

#include "platform/picture.h"

namespace rimok {

// Decodes a whole BMP file held in memory. Throws the invalid-bitmap error for anything it must refuse.
Picture decodeBmp(std::string_view file);

// Reads the file at `path` (on disk, UTF-8) whole and decodes it. Throws the cannot-open error with
// `shownPath` when the file cannot be opened or read.
Picture loadBmpFile(const std::string& path, const std::string& shownPath);

// Writes a 24-bit BMP with a 40-byte header through the atomic save. Throws the cannot-create error
// with `shownPath`, or the stream write error; the old file then stays whole.
void saveBmpFile(const Picture& picture, const std::string& path, const std::string& shownPath);

}  // namespace rimok
