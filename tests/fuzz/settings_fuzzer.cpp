// SPDX-License-Identifier: MIT
// Any bytes as the settings file: reading never fails, the strip is drawn from what was read (or the
// holiday lists' conversion error is raised), and what a save writes reads back to the same settings,
// a second save writing the same bytes.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "base/error.h"
#include "core/ports/screen.h"
#include "core/settings/settings.h"
#include "core/settings/settings_file.h"
#include "core/settings/starting_settings.h"
#include "core/state/world.h"
#include "tests/fuzz/fake_canvas.h"
#include "tests/fuzz/fuzz_support.h"

namespace rimok {
namespace {

FixedScreen screen{1024, 768};

// A start as every run makes it: the defaults, the file, the main window's ranges.
void startAndLoad(const std::string& iniPath) {
    World world;
    world.today = {1996, 2, 29};
    world.iniOverride = iniPath;
    world.screen = &screen;
    StartProgram(world);
}

bool sameEntries(const std::vector<ProfileEntry>& a, const std::vector<ProfileEntry>& b) {
    return std::equal(
        a.begin(), a.end(), b.begin(), b.end(),
        [](const ProfileEntry& x, const ProfileEntry& y) { return x.key == y.key && x.value == y.value; });
}

}  // namespace
}  // namespace rimok

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rimok;
    const std::string path = fuzz::scratchFolder() + "/RIMOK.INI";
    fuzz::writeFile(path, std::string_view(reinterpret_cast<const char*>(data), size));
    startAndLoad(path);

    fuzz::drawStripOnFakeCanvas();

    SaveSettings();
    const std::vector<ProfileEntry> saved = SettingsAsWritten();
    const std::string file = fuzz::readFile(path);
    startAndLoad(path);
    FUZZ_CHECK(sameEntries(SettingsAsWritten(), saved));
    SaveSettings();
    FUZZ_CHECK(fuzz::readFile(path) == file);
    return 0;
}
