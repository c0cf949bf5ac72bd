// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/picture.h"
#include "base/text.h"
#include "core/maker/make_sizes.h"

namespace rimok {

// Loads the base picture, fits it to the screen (when its size differs), draws the day strip, saves
// RIMOK00.BMP beside the base picture, installs it as the wallpaper and writes the settings file. Throws
// RimokError with the system's message on failure.
void MakeWallpaper();

struct SavedPicture {
    std::string path;       // on disk
    std::string shownPath;  // as messages name it
};

// The steps up to the saved picture: load, fit, draw, save to `outPath` (on disk) when given, else to
// WallpaperPath, in the order MakeWallpaper takes them. `sizes` gets each size as it is known.
SavedPicture MakePicture(const std::optional<std::string>& outPath, MakeSizes& sizes);

// The same by decoding the whole base picture, drawing on it and encoding it again, whatever its form:
// what MakePicture does unless the picture can be copied and patched, and the same bytes.
SavedPicture MakeDecodedPicture(const std::optional<std::string>& outPath, MakeSizes& sizes);

// The base picture loaded once and fitted to each of `sizes` (used as it is where it has that size),
// without the strip: the pictures of the monitors other than the strip's. Throws as MakePicture does.
std::vector<Picture> BasePictureFittedTo(const std::vector<PictureSize>& sizes);

// Throws the base-is-output error when the picture made from the base picture `orgPath` would be
// saved over that picture's own file: RIMOK00.BMP itself, or a link or a hard link to it. Every make
// checks it too, before anything is written.
void RefuseBaseThatIsItsOutput(const Text& orgPath);

// The folder part of OrgPath followed by RIMOK00.BMP. Throws the path-too-long error, naming the path,
// when it would not fit in 255 bytes.
Text WallpaperPath();

// The upper-cased extension of a path as the picture loader sees it: the characters after the last
// "." of the file name, provided there are at most three, or they are JPEG or WEBP in any letter case;
// empty otherwise.
Text PictureExtension(const Text& path);

// The extensions of the base pictures that load: BMP, then those of the world's picture reader.
std::vector<Text> ReadablePictureExtensions();

}  // namespace rimok
