// SPDX-License-Identifier: MIT
// GNOME on Wayland: Mutter's layout out of its display configuration, and where a spanned picture's
// parts go in it. The states are what GNOME Shell 43.9 (mutter 43.8) answers for two virtual monitors,
// Meta-0 (1280 x 1024, scale 1) at 0,0 and the primary Meta-1 (2560 x 1600, scale 2) right of it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "adapters/desktop/mutter_layout.h"
#include "base/bmp.h"

namespace rimok {
namespace {

// LAYOUT_MODE and the logical monitors' corners, transforms and scales are filled in per case.
std::string muttersState(const std::string& logicalMonitors, int layoutMode) {
    // This is GVariant text: a serial, the monitors with their modes, the logical monitors, then
    // the properties. Meta-1 lists 1920x1200 before 2560x1600, and only the second is marked
    // is-current, so code that took the first mode would fail the expected sizes below.
    return "(uint32 2, [(('Meta-0', 'MetaVendor', 'MetaVirtualMonitor', '0x00'), [('1280x1024@60.000', 1280, 1024, "
           "60.0, 1.0, [1.0, 1.2487804889678955], {'is-current': <true>, 'is-preferred': <true>})], "
           "{'is-builtin': <false>, 'display-name': <'MetaVendor'>}), (('Meta-1', 'MetaVendor', "
           "'MetaVirtualMonitor', '0x01'), [('1920x1200@60.000', 1920, 1200, 60.0, 1.0, [1.0], {}), "
           "('2560x1600@60.000', 2560, 1600, 60.0, 1.0, [1.0, 2.0], {'is-current': <true>, 'is-preferred': "
           "<true>})], {'is-builtin': <false>, 'display-name': <'MetaVendor'>})], [" +
           logicalMonitors + "], {'layout-mode': <uint32 " + std::to_string(layoutMode) +
           ">, 'legacy-ui-scaling-factor': <2>})";
}

// Each tuple holds x, y, scale, transform, the primary flag, the monitors shown and the
// properties. Only the first tuple spells out uint32 and @a{sv}: the elements of an array share
// one type, so the parser carries it over to the second.
const std::string kSideBySide =
    "(0, 0, 1.0, uint32 0, false, [('Meta-0', 'MetaVendor', 'MetaVirtualMonitor', '0x00')], @a{sv} {}), "
    "(1280, 0, 2.0, 0, true, [('Meta-1', 'MetaVendor', 'MetaVirtualMonitor', '0x01')], {})";

// An empty result alone could mean bad text or a refused layout. Bad text therefore also fails the
// test through ADD_FAILURE, so that a typing error in a state cannot pass for a refusal in
// RefusesWhatItCannotPlace.
std::optional<std::vector<MutterMonitor>> layoutOf(const std::string& text) {
    GError* error = nullptr;
    // No type is given, so it is inferred from the text. That lets a state of quite another shape
    // get as far as mutterLayoutOf.
    GVariant* state = g_variant_parse(nullptr, text.c_str(), nullptr, nullptr, &error);
    if (!state) {
        ADD_FAILURE() << error->message;
        g_error_free(error);
        return std::nullopt;
    }
    auto layout = mutterLayoutOf(state);
    // g_variant_parse hands over a full reference, not a floating one, so it is released here,
    // after the layout has been read from it.
    g_variant_unref(state);
    return layout;
}

// Puts the whole layout on one line, so that a single comparison covers the fields and the order
// of the monitors, and a failure shows all of them.
std::string describe(const std::vector<MutterMonitor>& layout) {
    std::string out;
    for (const MutterMonitor& m : layout) {
        out += m.connector + " " + std::to_string(m.x) + "," + std::to_string(m.y) + " layout " +
               std::to_string(m.layoutWidth) + "x" + std::to_string(m.layoutHeight) + " mode " +
               std::to_string(m.width) + "x" + std::to_string(m.height) + ";";
    }
    return out;
}

// In layout mode 2 a monitor takes up its mode's size whatever its scale. In mode 1 the size is
// divided by the scale: Meta-1 at scale 2 takes 2560 / 2 = 1280 by 1600 / 2 = 800. A quarter turn
// swaps the sides as well, so the same monitor turned has a mode of 1600x2560 and takes 800x1280.
TEST(MutterLayout, ReadFromTheDisplayConfiguration) {
    const struct {
        const char* name;
        std::string state;
        std::string layout;
    } cases[] = {
        {"device pixels", muttersState(kSideBySide, 2),
         "Meta-0 0,0 layout 1280x1024 mode 1280x1024;Meta-1 1280,0 layout 2560x1600 mode 2560x1600;"},
        {"logical pixels", muttersState(kSideBySide, 1),
         "Meta-0 0,0 layout 1280x1024 mode 1280x1024;Meta-1 1280,0 layout 1280x800 mode 2560x1600;"},
        // Turned a quarter (transform 1, 90 degrees; 7, flipped and 270): the mode's width runs down.
        {"turned",
         muttersState("(0, 0, 1.0, uint32 1, false, [('Meta-0', 'MetaVendor', 'MetaVirtualMonitor', '0x00')], "
                      "@a{sv} {}), (1024, 0, 2.0, 7, true, [('Meta-1', 'MetaVendor', 'MetaVirtualMonitor', "
                      "'0x01')], {})",
                      1),
         "Meta-0 0,0 layout 1024x1280 mode 1024x1280;Meta-1 1024,0 layout 800x1280 mode 1600x2560;"},
        // Mirrored: both monitors in one logical monitor, each with its own mode.
        {"mirrored",
         muttersState("(0, 0, 1.0, uint32 0, true, [('Meta-0', 'MetaVendor', 'MetaVirtualMonitor', '0x00'), "
                      "('Meta-1', 'MetaVendor', 'MetaVirtualMonitor', '0x01')], @a{sv} {})",
                      2),
         "Meta-0 0,0 layout 1280x1024 mode 1280x1024;Meta-1 0,0 layout 2560x1600 mode 2560x1600;"},
    };
    for (const auto& c : cases) {
        const auto layout = layoutOf(c.state);
        // Stops the test here, since the next line dereferences the layout.
        ASSERT_TRUE(layout) << c.name;
        EXPECT_EQ(describe(*layout), c.layout) << c.name;
    }
}

// Each state parses, so the refusal comes from mutterLayoutOf itself. Meta-2 is not among the
// monitors muttersState lists, so no mode can be found for it. The scale of 0 is tried in layout
// mode 1, where sizes are divided by the scale. The last state is valid GVariant text of another
// type.
TEST(MutterLayout, RefusesWhatItCannotPlace) {
    const struct {
        const char* name;
        std::string state;
    } cases[] = {
        {"a layout mode not known", muttersState(kSideBySide, 3)},
        {"a monitor without a current mode",
         muttersState("(0, 0, 1.0, uint32 0, true, [('Meta-2', 'MetaVendor', 'MetaVirtualMonitor', '0x02')], "
                      "@a{sv} {})",
                      2)},
        {"a scale of 0", muttersState("(0, 0, 0.0, uint32 0, true, [('Meta-0', 'MetaVendor', "
                                      "'MetaVirtualMonitor', '0x00')], @a{sv} {})",
                                      1)},
        {"another reply", "(uint32 2, [('Meta-0', 0, 0, 1280, 1024)])"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(layoutOf(c.state)) << c.name;
    }
    // layoutOf stops at text that gives no state, so the null is passed directly.
    EXPECT_FALSE(mutterLayoutOf(nullptr));
}

// The path is made up and no file is written there. That is enough for the mutterPlaces tests; a
// test that reads the pictures has to set a real path itself.
MonitorPicture pictureOf(const std::string& name, int width, int height, bool strip = false) {
    MonitorPicture picture;
    picture.monitor.name = name;
    picture.monitor.width = width;
    picture.monitor.height = height;
    picture.path = "/pictures/" + name + ".bmp";
    picture.strip = strip;
    return picture;
}

// Writes the canvas size, then each part as WIDTHxHEIGHT+X+Y in the order of the places.
std::string describe(const SpannedLayout& spanned) {
    std::string out = std::to_string(spanned.width) + "x" + std::to_string(spanned.height) + ":";
    for (const SpannedPlace& p : spanned.places) {
        out += " " + std::to_string(p.width) + "x" + std::to_string(p.height) + "+" + std::to_string(p.x) + "+" +
               std::to_string(p.y);
    }
    return out;
}

// The canvas is the box around all monitors, times the largest scale in logical mode. With device
// pixels it is 1280 + 2560 = 3840 wide and 1600 high, the taller of the two. With logical pixels
// the box is 1280 + 1280 = 2560 by 1024, and times 2 that gives 5120x2048; Meta-1's corner moves
// from 1280 to 2560 in the same way.
TEST(MutterPlaces, EachMonitorPixelForPixelAtTheLargestScale) {
    const std::vector<MonitorPicture> pictures = {pictureOf("Meta-0", 1280, 1024),
                                                  pictureOf("Meta-1", 2560, 1600, true)};
    const struct {
        const char* name;
        int layoutMode;
        std::string spanned;
    } cases[] = {
        // The layout is the device's: each monitor its own region.
        {"device pixels", 2, "3840x1600: 1280x1024+0+0 2560x1600+1280+0"},
        // Two picture pixels for each logical pixel: Meta-1's part its own size, Meta-0's twice its.
        {"logical pixels", 1, "5120x2048: 2560x2048+0+0 2560x1600+2560+0"},
    };
    for (const auto& c : cases) {
        const auto layout = layoutOf(muttersState(kSideBySide, c.layoutMode));
        ASSERT_TRUE(layout);
        const Result<SpannedLayout> places = mutterPlaces(*layout, pictures);
        ASSERT_TRUE(places) << c.name << ": " << places.reason();
        EXPECT_EQ(describe(*places), c.spanned) << c.name;
    }
}

// The pictures have to match the layout both ways: a picture without a monitor is refused, and so
// is a monitor without a picture. The size must also equal the current mode, so 1920x1200 is
// refused although Meta-1 offers that mode.
TEST(MutterPlaces, OnlyTheMonitorsMutterLaysOut) {
    const auto layout = layoutOf(muttersState(kSideBySide, 1));
    ASSERT_TRUE(layout);
    const struct {
        const char* name;
        std::vector<MonitorPicture> pictures;
    } refused[] = {
        {"a monitor Mutter does not know",
         {pictureOf("Meta-0", 1280, 1024), pictureOf("Meta-1", 2560, 1600, true), pictureOf("HDMI-1", 800, 600)}},
        {"a monitor of Mutter's without a picture", {pictureOf("Meta-1", 2560, 1600, true)}},
        {"a picture made for another mode", {pictureOf("Meta-0", 1280, 1024), pictureOf("Meta-1", 1920, 1200, true)}},
    };
    for (const auto& c : refused) {
        EXPECT_FALSE(mutterPlaces(*layout, c.pictures)) << c.name;
    }
    // A monitor mirroring another shows that one's picture.
    const auto mirrored = layoutOf(muttersState(
        "(0, 0, 1.0, uint32 0, true, [('Meta-0', 'MetaVendor', 'MetaVirtualMonitor', '0x00'), "
        "('Meta-1', 'MetaVendor', 'MetaVirtualMonitor', '0x01')], @a{sv} {})",
        2));
    ASSERT_TRUE(mirrored);
    // Meta-0 has no picture here, just as in the refused case above. It is accepted this time
    // because both monitors lie in one logical monitor at 0,0, and the canvas is Meta-1's
    // 2560x1600 alone.
    const Result<SpannedLayout> places = mutterPlaces(*mirrored, {pictureOf("Meta-1", 2560, 1600, true)});
    ASSERT_TRUE(places) << places.reason();
    EXPECT_EQ(describe(*places), "2560x1600: 2560x1600+0+0");
}

// A monitor's part twice its picture's size holds each of its pixels twice each way, nothing blended,
// which Mutter's halving gives back exactly; a part of the picture's own size holds it as it is.
TEST(SpannedPicture, EnlargesByWholeFactorsPixelForPixel) {
    // The process id keeps runs going on at the same time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("rimok-spanned-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // Each pixel has its own low byte, so a pixel in the result can be traced to where it came
    // from. They are listed row by row, the top row of the small picture being 1, 2.
    Picture small{2, 2, {0xFF000001u, 0xFF000002u, 0xFF000003u, 0xFF000004u}};
    Picture wide{3, 1, {0xFF0000A0u, 0xFF0000B0u, 0xFF0000C0u}};
    MonitorPicture other = pictureOf("small", 2, 2);
    // Replaces the path pictureOf made up, since these pictures are really written and read.
    other.path = (folder / "small.bmp").string();
    MonitorPicture strip = pictureOf("wide", 3, 1, true);
    strip.path = (folder / "wide.bmp").string();
    saveBmpFile(small, other.path, other.path);
    saveBmpFile(wide, strip.path, strip.path);

    // Places pair with pictures by position, each given as x, y, width, height. The 2x2 picture
    // fills 4x4, a factor of 2, and the 3x1 one keeps its size at x 4. The bottom row and the area
    // under the second picture belong to neither.
    const Result<std::string> path = spannedPicture({other, strip}, {7, 5, {{0, 0, 4, 4}, {4, 0, 3, 1}}});
    ASSERT_TRUE(path) << path.reason();
    const Picture spanned = loadBmpFile(*path, *path);
    std::filesystem::remove_all(folder);
    ASSERT_EQ(spanned.width, 7);
    ASSERT_EQ(spanned.height, 5);
    const std::uint32_t black = 0xFF000000u;
    // Only the low bytes are listed; the comparison adds the opaque alpha. A 0 therefore stands
    // for opaque black, which is what pixels outside both parts must hold.
    const std::vector<std::uint32_t> expected = {
        1, 1, 2, 2, 0xA0, 0xB0, 0xC0,  //
        1, 1, 2, 2, 0,    0,    0,     //
        3, 3, 4, 4, 0,    0,    0,     //
        3, 3, 4, 4, 0,    0,    0,     //
        0, 0, 0, 0, 0,    0,    0,
    };
    // The canvas is 7 wide, so index 9 is column 2 of row 1, where a 2 is expected. The size
    // checks above make sure that the indexes fit the picture.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(spanned.pixels[i], black | expected[i]) << "pixel " << i % 7 << "," << i / 7;
    }
}

}  // namespace
}  // namespace rimok
