// SPDX-License-Identifier: MIT
#pragma once
// Shared by the date, holiday, day colour and strip tests: a start of the program on a chosen day,
// and a drawing surface that records what is drawn.

#include <string>
#include <vector>

#include "core/maker/strip.h"
#include "core/ports/canvas.h"
#include "core/settings/settings.h"
#include "core/state/world.h"
#include "tests/support/error_message.h"

namespace rimok::testing {

// Stands in for the real text renderer: these tests are about where and in which colour the numbers
// go, not about a font's pixels. Every character is 8 wide and every text 19 high, except that the
// width of "29" can be set on its own.
class FixedMetricsRecorder : public Canvas {
  public:
    struct Drawn {
        int x;
        int y;
        std::string text;
        Colour colour;
    };

    int widthOf29 = 16;
    int height = 19;
    Colour colour = 0x7EADBEEF;  // no setting has this value: a number drawn before any colour shows
    std::vector<Drawn> drawn;

    void setTransparentBackground() override {}
    void setFontName(const Text&) override {}
    void setFontSize(std::int16_t) override {}
    void setFontStyle(std::uint8_t) override {}
    void setFontColor(Colour c) override { colour = c; }
    int textWidth(const Text& text) override {
        return text == Text("29") ? widthOf29 : 8 * static_cast<int>(text.size());
    }
    int textHeight(const Text&) override { return height; }
    void textOut(int x, int y, const Text& text) override { drawn.push_back({x, y, text.bytes(), colour}); }
    // The rings, and how many numbers were drawn before each.
    void ringOut(int x, int y, const Text& text) override {
        rings.push_back({x, y, text.bytes(), colour});
        numbersBeforeRing.push_back(drawn.size());
    }
    std::vector<Drawn> rings;
    std::vector<std::size_t> numbersBeforeRing;
};

// The program as started on that day with that short date form: TodayText made by InitDefaults, and
// a recording canvas for a 640 x 480 screen to draw on.
class ProgramStartedOn {
  public:
    explicit ProgramStartedOn(LocalDate today, const char* shortDateForm = "yy/MM/dd",
                              const char* separator = "/") {
        World world;
        world.today = today;
        world.shortDateForm = shortDateForm;
        world.dateSeparator = separator;
        StartUp(std::move(world));
        InitDefaults();
    }
    ProgramStartedOn(const ProgramStartedOn&) = delete;
    ProgramStartedOn& operator=(const ProgramStartedOn&) = delete;

    void drawStrip() { DrawStrip(canvas, screen, pixelsPerInch); }

    PictureSize screen{640, 480};
    int pixelsPerInch = 96;
    FixedMetricsRecorder canvas;
};

}  // namespace rimok::testing
