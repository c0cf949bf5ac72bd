// SPDX-License-Identifier: MIT
// Any bytes as a base picture: the reader either refuses them with its own error or gives a whole
// picture; the day strip is then drawn on it with the real text drawing, and the picture, saved and
// read back, comes back pixel for pixel.

#include <cstdint>
#include <memory>
#include <string_view>

#include "adapters/qt/qt_canvas.h"
#include "base/bmp.h"
#include "base/error.h"
#include "core/maker/prepared_canvas.h"
#include "core/maker/strip.h"
#include "core/ports/screen.h"
#include "core/settings/settings.h"
#include "core/state/world.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/gui_application.h"

namespace rimok {
namespace {

// Drawing and saving cost time in proportion to the pixels; past this, the reading alone is checked.
constexpr std::int64_t kDrawnPixelsMax = std::int64_t{1} << 18;

FixedScreen screen{1024, 768};

// Decoding fills every pixel the headers claim, and a run-length file of a few hundred bytes may
// claim the reader's whole cap (1 GiB), which takes seconds under the sanitizers: the fuzzer would
// spend its time filling memory. Inputs claiming more than this are left to the reader's own tests.
constexpr std::uint64_t kDecodedPixelsMax = std::uint64_t{1} << 24;

std::uint32_t littleEndian(std::string_view b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    }
    return v;
}

// The size the headers claim, read from where both header forms keep it, nothing else judged.
std::uint64_t claimedPixels(std::string_view b) {
    if (b.size() < 26) {
        return 0;
    }
    if (littleEndian(b, 14, 4) == 12) {
        return std::uint64_t{littleEndian(b, 18, 2)} * littleEndian(b, 20, 2);
    }
    const auto side = [&](std::size_t at) {
        const auto v = static_cast<std::int32_t>(littleEndian(b, at, 4));
        return static_cast<std::uint64_t>(v < 0 ? -std::int64_t{v} : std::int64_t{v});
    };
    return side(18) * side(22);
}

void drawStrip(Picture& picture, std::string_view bytes) {
    World world;
    world.today = {1996, 2, 29};
    world.screen = &screen;
    StartUp(world);
    InitDefaults();
    // Where the strip goes follows from the bytes, so that every edge and spacing gets its turn.
    Settings.PrntPos = static_cast<std::int16_t>(bytes.size() % 4);
    Settings.XSpace = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[bytes.size() / 2]) * 4);
    Settings.YSpace = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[bytes.size() / 3]) * 3);
    Settings.DayClar = static_cast<std::int16_t>(static_cast<unsigned char>(bytes.back()) % 31);
    QtCanvas canvas(picture, screen.pixelsPerInch());
    SetUpForStrip(canvas);
    DrawStrip(canvas, {screen.width(), screen.height()});
}

}  // namespace
}  // namespace rimok

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rimok;
    fuzz::startGuiApplication();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (claimedPixels(bytes) > kDecodedPixelsMax) {
        return 0;
    }
    Picture picture;
    try {
        picture = decodeBmp(bytes);
    } catch (const RimokError&) {
        return 0;
    }
    FUZZ_CHECK(picture.width > 0 && picture.height > 0);
    const std::int64_t pixels = std::int64_t{picture.width} * picture.height;
    FUZZ_CHECK(static_cast<std::uint64_t>(pixels) <= kMaxBmpPixels);
    FUZZ_CHECK(picture.pixels.size() == static_cast<std::size_t>(pixels));
    for (const std::uint32_t pixel : picture.pixels) {
        FUZZ_CHECK((pixel >> 24) == 0xFF);
    }
    if (pixels > kDrawnPixelsMax) {
        return 0;
    }
    drawStrip(picture, bytes);
    FUZZ_CHECK(picture.pixels.size() == static_cast<std::size_t>(pixels));

    const std::string saved = fuzz::scratchFolder() + "/RIMOK00.BMP";
    saveBmpFile(picture, saved, saved);
    const Picture back = decodeBmp(fuzz::readFile(saved));
    FUZZ_CHECK(back.width == picture.width && back.height == picture.height);
    FUZZ_CHECK(back.pixels == picture.pixels);
    return 0;
}
