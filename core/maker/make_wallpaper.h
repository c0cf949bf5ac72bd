#pragma once

#include "base/text.h"

namespace rimok {

// Loads the base picture, draws the day strip, saves RIMOK00.BMP beside the base picture, installs it
// as the wallpaper and writes the settings file. Throws RimokError with the system's message on failure.
void MakeWallpaper();

// The steps up to the saved picture, for the headless maker: load, draw, save to `outPath` (on disk).
void MakePicture(const std::string& outPath, const std::string& shownOutPath);

// The folder part of OrgPath followed by RIMOK00.BMP. Throws the path-too-long error, naming the path,
// when it would not fit in 255 bytes.
Text WallpaperPath();

// The upper-cased extension of a path as the picture loader sees it: the characters after the last
// "." of the file name, provided there are at most three; empty otherwise.
Text PictureExtension(const Text& path);

}  // namespace rimok
