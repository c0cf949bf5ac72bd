// SPDX-License-Identifier: MIT
#pragma once
// What the canvas and golden-picture tests share: a GUI application (fonts need one) and small pictures.

#include <cstdint>
#include <string>

#include "adapters/qt/fonts.h"
#include "adapters/qt/qt_canvas.h"
#include "base/picture.h"
#include "core/settings/settings.h"
#include "core/settings/starting_settings.h"
#include "core/state/world.h"
#include "tests/support/picture_support.h"
#include "tests/support/qt_app_for_tests.h"

namespace rimok::testing {

// The test program's one application, with the font substitutions in place before the first of these
// tests makes a font, as the programs install them at start. The tests run with the offscreen platform.
inline void ensureGuiApplication() {
    static const bool substituted = (installFontSubstitutions(), true);
    (void)substituted;
    ensureApplication();
}

// The program started on `today` without a window, as the headless maker starts: the real canvas at
// 96 pixels per inch, `screen`, the settings file `ini` when there is one.
inline void startWithoutWindow(LocalDate today, const std::string& ini, Screen& screen) {
    World world;
    world.today = today;
    world.iniOverride = ini;
    world.screen = &screen;
    world.canvasFor = qtCanvasFactory(96);
    StartProgram(std::move(world));
}

// No world left for the next test.
inline void endWorld() {
    MutableWorld() = World{};
}

// A dark picture whose pixels all differ from their neighbours, so that a pixel left alone is told from
// one drawn over.
inline Picture darkPicture(int width, int height) {
    return filledPicture(width, height, [](int x, int y) {
        return 0xFF000000u | static_cast<std::uint32_t>((x % 40) << 16 | (y % 40) << 8 | 24);
    });
}

inline std::uint32_t rgb(int r, int g, int b) {
    return 0xFF000000u | static_cast<std::uint32_t>(r << 16 | g << 8 | b);
}

// The day strip's colours are 0x00BBGGRR; pictures hold 0xFFRRGGBB.
inline std::uint32_t pixelOf(std::int32_t colour) {
    return rgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

}  // namespace rimok::testing
