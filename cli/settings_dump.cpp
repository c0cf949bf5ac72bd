#include "cli/settings_dump.h"

#include "core/settings/settings.h"
#include "core/settings/settings_file.h"

namespace rimok {

void printSettings(std::ostream& out) {
    const auto line = [&out](const char* key, const std::string& value) {
        out << key << '=' << toUtf8(value) << '\n';
    };
    // MAKDATE among them is what a save would write: today, not the date read.
    for (const auto& entry : SettingsAsWritten()) {
        line(entry.key.c_str(), entry.value);
    }
    line("INIPATH", Settings.IniPath.bytes());
    line("TODAY", Settings.TodayText.bytes());
    line("LASTMAKDATE", Settings.LastMakDate.bytes());
}

}  // namespace rimok
