// SPDX-License-Identifier: MIT
#include "core/settings/starting_settings.h"

#include <utility>

#include "core/settings/settings.h"
#include "core/settings/settings_file.h"

namespace rimok {

void StartProgram(World world) {
    // Must come first: it empties the settings record, so defaults or loaded values set before it
    // would be lost.
    StartUp(std::move(world));
    InitDefaults();
    if (IniFileExists()) {
        LoadSettings();
    }
    ApplyWindowRanges();
}

}  // namespace rimok
