#pragma once
// A run of the program for settings tests: the program file in a scratch folder, a fixed date, and the
// headless stand-in for the main window's check box (the real window needs Qt, which the core tests do
// not link; HeadlessControls behaves as that box does).

#include <gtest/gtest.h>

#include <memory>

#include "base/error.h"
#include "core/settings/main_form_controls.h"
#include "core/settings/settings.h"
#include "core/settings/settings_file.h"
#include "core/state/world.h"
#include "write_faults.h"

namespace rimok {

class SettingsRun : public testing::Test {
  protected:
    // A start as the main window's creation makes it: the world, the defaults, then the file if it is there.
    void start(LocalDate today = {1996, 1, 15}, bool withControls = true) {
        startWithoutFile(today, withControls);
        if (IniFileExists()) {
            LoadSettings();
        }
    }

    void startWithoutFile(LocalDate today = {1996, 1, 15}, bool withControls = true) {
        controls_ = std::make_unique<HeadlessControls>();
        World world;
        world.today = today;
        world.programPath = programFolder + "/rimok";
        world.configHome = configHome;
        world.iniOverride = iniOverride;
        world.controls = withControls ? controls_.get() : nullptr;
        StartUp(world);
        InitDefaults();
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
    std::unique_ptr<HeadlessControls> controls_;
};

}  // namespace rimok
