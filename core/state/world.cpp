// SPDX-License-Identifier: MIT
#include "core/state/world.h"

#include <unistd.h>

#include <cstdlib>
#include <ctime>

#include "core/state/settings_record.h"

namespace rimok {

namespace {

// StartUp assigns into this one object, so a reference from TheWorld() stays valid and sees the
// new values.
World theWorld;

// An unset variable and an empty one both give "", so callers treat them alike.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// An environment value as a system text; a value that cannot be written in code page 932 is ignored.
Text environmentText(const char* name, const char* fallback) {
    const std::string value = environment(name);
    if (value.empty()) {
        return Text(fallback);
    }
    auto text = textFromUtf8(value);
    return text ? *text : Text(fallback);
}

std::string programFile() {
    std::string path(4096, '\0');
    // readlink adds no terminating zero and returns the number of bytes it wrote, so the buffer is
    // cut to that count below.
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
    if (n <= 0) {
        return "";
    }
    path.resize(static_cast<std::size_t>(n));
    return path;
}

}  // namespace

LocalDate TodayFromClock() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0: 124 and 0 become January 2024.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

World worldFromEnvironment() {
    World world;
    world.today = TodayFromClock();
    // The function is kept beside the date it gave, so that the date can be read again later in
    // the run.
    world.clock = TodayFromClock;
    world.programPath = programFile();
    world.iniOverride = environment("RIMOK_INI");
    world.configHome = environment("XDG_CONFIG_HOME");
    // A relative path counts as not set, here and for the two folders below; otherwise the place
    // would change with the current folder.
    if (world.configHome.empty() || world.configHome[0] != '/') {
        world.configHome = environment("HOME") + "/.config";
    }
    world.dataHome = environment("XDG_DATA_HOME");
    if (world.dataHome.empty() || world.dataHome[0] != '/') {
        world.dataHome = environment("HOME") + "/.local/share";
    }
    world.cacheHome = environment("XDG_CACHE_HOME");
    if (world.cacheHome.empty() || world.cacheHome[0] != '/') {
        const std::string home = environment("HOME");
        // Without HOME this stays empty, which turns caching off instead of pointing at "/.cache".
        world.cacheHome = home.empty() ? "" : home + "/.cache";
    }
    world.shortDateForm = environmentText("RIMOK_SHORT_DATE", "yy/MM/dd");
    world.dateSeparator = environmentText("RIMOK_DATE_SEPARATOR", "/");
    return world;
}

void StartUp(World world) {
    theWorld = std::move(world);
    Settings = SettingsRecord{};
    FixHoliday = MonthLists{};
    AddHoliday = MonthLists{};
}

const World& TheWorld() {
    return theWorld;
}
World& MutableWorld() {
    return theWorld;
}

}  // namespace rimok
