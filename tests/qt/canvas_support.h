#pragma once
// What the canvas and golden-picture tests share: a GUI application (fonts need one) and small pictures.

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdint>

#include "platform/picture.h"
#include "platform/qt/fonts.h"

namespace rimok::testing {

// One QGuiApplication for the whole test program, made on first use with the substitutions in place,
// as the programs do at start. The tests run with the offscreen platform.
inline void ensureGuiApplication() {
    if (QCoreApplication::instance()) {
        return;
    }
    static int argc = 1;
    static char name[] = "qt_tests";
    static char* argv[] = {name, nullptr};
    installFontSubstitutions();
    static QGuiApplication app(argc, argv);
}

// A dark picture whose pixels all differ from their neighbours, so that a pixel left alone is told from
// one drawn over.
inline Picture darkPicture(int width, int height) {
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            picture.at(x, y) = 0xFF000000u | static_cast<std::uint32_t>((x % 40) << 16 | (y % 40) << 8 | 24);
        }
    }
    return picture;
}

inline std::uint32_t rgb(int r, int g, int b) {
    return 0xFF000000u | static_cast<std::uint32_t>(r << 16 | g << 8 | b);
}

// The day strip's colours are 0x00BBGGRR; pictures hold 0xFFRRGGBB.
inline std::uint32_t pixelOf(std::int32_t colour) {
    return rgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

}  // namespace rimok::testing
