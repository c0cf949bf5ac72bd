// SPDX-License-Identifier: MIT
#pragma once
// The daily case made at about the cost of copying the file: a base picture that is a 24-bit,
// uncompressed BMP with a 40-byte header and of the screen's size is never decoded. Its pixel bytes
// are copied into the new file by the kernel (on a thread, while the fonts are found and the strip is
// laid out), the strip is drawn on a patch made from the rows it covers, and only the changed spans
// are written over the copy. The bytes are those of decoding, drawing and encoding the whole picture.

#include <string>

#include "core/maker/make_sizes.h"

namespace rimok {

// The patch reaches this far past the cells, so that glyphs overhanging their cells stay inside.
inline constexpr int kWholeCell = -1;

// Makes the picture at `outPath` (on disk) from the base picture at `basePath` (on disk) and returns
// true. Returns false, having saved nothing, when the base picture is not of that form or not of the
// screen's size, when ink reaches the edge of the patch (`inkMargin` pixels past the cells, or a whole
// cell), or when reading, writing or saving fails: the caller then decodes the whole picture, which
// reports any failure. An error of the settings met while the strip is laid out is thrown. `sizes` gets
// each size as it is known.
bool MakeQuickPicture(const std::string& basePath, const std::string& outPath, MakeSizes& sizes,
                      int inkMargin = kWholeCell);

}  // namespace rimok
