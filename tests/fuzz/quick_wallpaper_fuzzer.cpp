// SPDX-License-Identifier: MIT
// The daily picture two ways from any settings and any pixels: copied and patched, and decoded, drawn
// and encoded whole, through the real fonts and canvas. Whenever the copying way makes a picture, the
// decoding way makes the same bytes; when it gives up, it has saved nothing.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "adapters/qt/qt_canvas.h"
#include "base/bmp_format.h"
#include "base/error.h"
#include "core/maker/make_wallpaper.h"
#include "core/maker/quick_wallpaper.h"
#include "core/ports/screen.h"
#include "core/settings/settings.h"
#include "core/settings/starting_settings.h"
#include "core/state/world.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/gui_application.h"

namespace rimok {
namespace {

std::int16_t signed16(fuzz::InputReader& input) {
    return static_cast<std::int16_t>(input.byte() | input.byte() << 8);
}

}  // namespace
}  // namespace rimok

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rimok;
    fuzz::startGuiApplication();
    fuzz::InputReader input(data, size);
    const int width = 1 + input.byte() % 160;
    const int height = 1 + input.byte() % 120;
    FixedScreen screen(width, height);
    World world;
    world.today = {1990 + input.byte() % 60, 1 + input.byte() % 12, 1 + input.byte() % 28};
    world.iniOverride = fuzz::scratchFolder() + "/none.ini";
    world.screen = &screen;
    world.canvasFor = qtCanvasFactory(96);
    StartProgram(std::move(world));
    Settings.PrntPos = static_cast<std::int16_t>(input.byte() % 5);
    Settings.XSpace = static_cast<std::int16_t>(signed16(input) % 300);
    Settings.YSpace = static_cast<std::int16_t>(signed16(input) % 300);
    Settings.DayClar = static_cast<std::int16_t>(signed16(input) % 40);
    Settings.FntSize = static_cast<std::int16_t>(1 + input.byte() % 40);
    Settings.FntStyl = static_cast<std::uint8_t>(input.byte() & 0x0F);
    Settings.NoToday = input.byte() & 1;

    // The base picture: the writer's own headers, pixels and row padding from the input.
    std::string file(kBmpHeadersSize + bmpStride24(width) * static_cast<std::size_t>(height), '\0');
    writeBmpHeaders(width, height, reinterpret_cast<unsigned char*>(file.data()));
    const std::string_view pixels = input.rest();
    for (std::size_t i = kBmpHeadersSize; i < file.size() && !pixels.empty(); ++i) {
        file[i] = pixels[(i - kBmpHeadersSize) % pixels.size()];
    }
    const std::string folder = fuzz::scratchFolder();
    const std::string base = folder + "/base.bmp";
    const std::string quick = folder + "/quick.bmp";
    const std::string decoded = folder + "/decoded.bmp";
    fuzz::writeFile(base, file);
    std::filesystem::remove(quick);
    Settings.OrgPath = Text(base);

    MakeSizes sizes;
    if (!MakeQuickPicture(base, quick, sizes)) {
        FUZZ_CHECK(!std::filesystem::exists(quick));
        return 0;
    }
    MakeDecodedPicture(decoded, sizes);
    FUZZ_CHECK(fuzz::readFile(quick) == fuzz::readFile(decoded));
    return 0;
}
