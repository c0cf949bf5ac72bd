// SPDX-License-Identifier: MIT
#pragma once
// What the program takes from the world at start: today's date, where it lives, the short date form,
// the screen, how to draw and how to install. Set once by StartUp; a test calls StartUp to begin again
// from a known state.

#include <functional>
#include <memory>
#include <string>

#include "base/picture.h"
#include "base/text.h"
#include "core/values/local_date.h"

namespace rimok {

class Canvas;
class PictureReader;
class Screen;
class WallpaperInstaller;

struct World {
    LocalDate today;          // the local date of the system clock, read once
    std::string programPath;  // the program file's full path (UTF-8), for the settings file's folder
    std::string iniOverride;  // RIMOK_INI: names the settings file itself when not empty
    std::string configHome;   // $XDG_CONFIG_HOME, else ~/.config
    Text shortDateForm = "yy/MM/dd";
    Text dateSeparator = "/";
    Screen* screen = nullptr;
    WallpaperInstaller* installer = nullptr;
    // Base pictures other than BMP; without one, only BMP is read.
    const PictureReader* pictureReader = nullptr;
    // A drawing surface over the working picture, which may be a part of the whole picture: drawing
    // positions are the whole picture's, the part lying at its Picture::left and Picture::top.
    std::function<std::unique_ptr<Canvas>(Picture&)> canvasFor;
};

// The world as this process finds it: the clock, /proc/self/exe and the environment variables.
// The screen, the installer and the canvas are left for the platform layer to fill in.
World worldFromEnvironment();

// Puts the world in place and empties the settings record and the holiday lists, as at the start of
// a run. (The working picture needs no reset: every make replaces it.)
void StartUp(World world);

const World& TheWorld();
World& MutableWorld();

}  // namespace rimok
