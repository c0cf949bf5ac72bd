#include "cli/settings_dump.h"

#include <cstdio>
#include <string>

#include "platform/convert.h"
#include "settings/settings.h"
#include "settings/settings_file.h"

namespace rimok {

void printSettings(std::ostream& out, const MainFormControls& controls) {
    const auto line = [&out](const char* key, const Text& value) {
        out << key << '=' << toUtf8(value) << '\n';
    };
    const auto colour = [&line](const char* key, Colour value) { line(key, ColorToString(value)); };
    line("PRNTPOS", IntToStr(Settings.PrntPos));
    line("Y_SPACE", IntToStr(Settings.YSpace));
    line("X_SPACE", IntToStr(Settings.XSpace));
    line("DAYCLAR", IntToStr(Settings.DayClar));
    line("FNTSIZE", IntToStr(Settings.FntSize));
    line("FNTNAME", Settings.FntName);
    line("ORGPATH", Settings.OrgPath);
    line("MAKDATE", Settings.TodayText);  // what a save would write: today, not the date read
    colour("NORDAYC", Settings.NorDayC);
    colour("SATDAYC", Settings.SatDayC);
    colour("SUNDAYC", Settings.SunDayC);
    colour("HOLDAYC", Settings.HolDayC);
    colour("TDYDAYC", Settings.TdyDayC);
    line("NOTODAY", Text(controls.todayCheckBoxChecked() ? "1" : "0"));
    line("FNTSTYL", IntToStr(Settings.FntStyl));
    for (int month = 1; month <= 12; ++month) {
        char key[8];
        std::snprintf(key, sizeof key, "HOLDY%02d", month);
        line(key, AddHoliday[month]);
    }
    line("INIPATH", Settings.IniPath);
    line("TODAY", Settings.TodayText);
    line("LASTMAKDATE", Settings.LastMakDate);
}

}  // namespace rimok
