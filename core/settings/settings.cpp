#include "core/settings/settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include "base/error.h"
#include "base/messages.h"
#include "core/dates/date_text.h"
#include "core/dates/fixed_holidays.h"
#include "core/settings/main_form_controls.h"
#include "core/state/world.h"

namespace rimok {

namespace {

// The settings file's path when it could not be held as a system text; empty when IniPath holds it.
std::string iniPathProblem;

bool isFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Beside the program when the file is there or could be made there; else in the user's config folder.
std::string settingsFileLocation(const World& world) {
    if (!world.iniOverride.empty()) {
        return world.iniOverride;
    }
    const auto slash = world.programPath.rfind('/');
    if (slash != std::string::npos) {
        const std::string folder = world.programPath.substr(0, slash + 1);
        const std::string beside = folder + kIniFileName;
        if (isFile(beside) || ::access(folder.c_str(), W_OK) == 0) {
            return beside;
        }
    }
    return world.configHome + "/rimok/" + kIniFileName;
}

void setIniPath() {
    const std::string location = settingsFileLocation(TheWorld());
    iniPathProblem.clear();
    Settings.IniPath = Text();
    auto bytes = toCp932(location);
    if (!bytes || bytes->size() > Text::kMaxBytes) {
        iniPathProblem = location;
        return;
    }
    Settings.IniPath = Text(*bytes);
}

}  // namespace

void InitDefaults() {
    Settings.TodayText = DateToStr(TheWorld().today);
    Settings.LastMakDate = Text();
    setIniPath();
    Settings.OrgPath = Text();
    if (TheWorld().controls) {
        TheWorld().controls->setRightSpeedButtonDown();
    }
    Settings.PrntPos = ppRight;
    Settings.XSpace = 20;
    Settings.YSpace = 50;
    Settings.DayClar = 10;
    Settings.NoToday = false;
    Settings.NatHoldy = false;
    SetFixHoliday();
    for (int m = 1; m <= 12; ++m) {
        AddHoliday[m] = Text();
    }
    Settings.FntName = cp932Literal("ＭＳ ゴシック");
    Settings.FntSize = 14;
    Settings.FntStyl = fsBold;
    ResetDayColors();
}

void ResetDayColors() {
    Settings.NorDayC = 0x00FFFFFF;  // clWhite
    Settings.SatDayC = 0x00FFFF00;  // clAqua
    Settings.SunDayC = 0x000000FF;  // clRed
    Settings.HolDayC = 0x00FF00FF;  // clFuchsia
    Settings.TdyDayC = 0x0000FFFF;  // clYellow
}

Text StorablePath(const std::string& path) {
    if (path.find_first_of("\r\n") != std::string::npos) {
        fail(msg::kPathHasLineBreak, path);
    }
    const auto bytes = toCp932(path);
    if (!bytes) {
        fail(msg::kPathNotCp932, path);
    }
    if (bytes->size() > Text::kMaxBytes) {
        fail(msg::kPathTooLong, path);
    }
    return Text(*bytes);
}

std::string iniPathOnDisk() {
    if (!iniPathProblem.empty()) {
        const bool encodable = toCp932(iniPathProblem).has_value();
        fail(encodable ? msg::kPathTooLong : msg::kPathNotCp932, iniPathProblem);
    }
    return diskPath(Settings.IniPath);
}

}  // namespace rimok
