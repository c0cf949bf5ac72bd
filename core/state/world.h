// SPDX-License-Identifier: MIT
#pragma once
// What the program takes from the world at start: today's date, where it lives, the short date form,
// the screen, how to draw and how to install. Set once by StartUp; a test calls StartUp to begin again
// from a known state.

#include <memory>
#include <string>

#include "base/picture.h"
#include "base/text.h"
#include "core/ports/canvas.h"
#include "core/ports/installer.h"
#include "core/ports/picture_reader.h"
#include "core/ports/screen.h"
#include "core/values/local_date.h"
#include "core/values/monitor.h"

namespace rimok {

struct World {
    LocalDate today;          // the local date of the system clock, read at start and at every make
    // The local date of the system clock now; empty where today stays as given (tests, a fixed date).
    std::function<LocalDate()> clock;
    std::string programPath;  // the program file's full path (UTF-8), for the settings file's folder
    std::string iniOverride;  // RIMOK_INI: names the settings file itself when not empty
    std::string configHome;   // $XDG_CONFIG_HOME, else ~/.config
    // $XDG_DATA_HOME, else ~/.local/share; also where RIMOK00.BMP of a base picture in a folder the
    // user cannot write goes. Empty: always beside the base picture.
    std::string dataHome;
    std::string cacheHome;    // $XDG_CACHE_HOME, else ~/.cache; empty: nothing is cached
    Text shortDateForm = "yy/MM/dd";
    Text dateSeparator = "/";
    // The desktop's monitors, from the display server; empty without one.
    Monitors monitors;
    // The strip monitor's size and pixels per inch. Without one (no display) the wallpaper is made at
    // the base picture's own size, the strip placed for a screen of that size.
    Screen* screen = nullptr;
    WallpaperInstaller* installer = nullptr;
    // Base pictures other than BMP; without one, only BMP is read.
    const PictureReader* pictureReader = nullptr;
    // The canvas the strip is drawn on, over the picture being made or a part of it.
    CanvasFactory canvasFor;
};

// The local date of the system clock.
LocalDate TodayFromClock();

// The world as this process finds it: the clock, /proc/self/exe and the environment variables.
// The screen, the installer and the canvas are left for the platform layer to fill in.
World worldFromEnvironment();

// Puts the world in place and empties the settings record and the holiday lists, as at the start of
// a run.
void StartUp(World world);

const World& TheWorld();
World& MutableWorld();

}  // namespace rimok
