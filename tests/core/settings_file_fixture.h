// SPDX-License-Identifier: MIT
#pragma once
// A run of the program for settings tests: the program file in a scratch folder and a fixed date.

#include <gtest/gtest.h>

#include "base/error.h"
#include "core/settings/settings.h"
#include "core/settings/settings_file.h"
#include "core/settings/starting_settings.h"
#include "core/state/world.h"
#include "tests/support/write_faults.h"

namespace rimok {

class SettingsRun : public testing::Test {
  protected:
    // A start as every run makes it: the world, the defaults, the file if it is there, the window's ranges.
    void start(LocalDate today = {1996, 1, 15}) { StartProgram(world(today)); }

    // The world and the defaults only, whether or not a file is there.
    void startWithoutFile(LocalDate today = {1996, 1, 15}) {
        StartUp(world(today));
        InitDefaults();
    }

    World world(LocalDate today) const {
        World world;
        world.today = today;
        world.programPath = programFolder + "/rimok";
        world.configHome = configHome;
        world.iniOverride = iniOverride;
        return world;
    }

    // SaveSettings' error text, or "saved".
    static std::string save() {
        try {
            SaveSettings();
            return "saved";
        } catch (const RimokError& e) {
            return e.what();
        }
    }

    std::string iniFile() const { return folder / kIniFileName; }

    faults::ScratchFolder folder;
    // Where the program file is, and the parts of the environment that choose the settings file.
    std::string programFolder = folder.path();
    std::string configHome = folder / "config";
    std::string iniOverride;
};

}  // namespace rimok
