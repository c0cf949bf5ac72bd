// SPDX-License-Identifier: MIT
#include "cli/render_options.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <functional>

namespace rimok {

const char kRenderUsage[] =
    "usage: rimok-render [--ini FILE] [--base FILE] [--out FILE] [--date YYYY-MM-DD] [--screen "
    "WIDTHxHEIGHT]\n"
    "                    [--monitor NAME] [--print-layout] [--print-settings] [--print-holidays] "
    "[--install]\n"
    "                    [--help] [--version]\n";

const char kRenderHelp[] =
    "Makes the wallpaper picture that RIMOK's make button would make right after start, without a window.\n"
    "The settings file is read, never written.\n"
    "\n"
    "  --ini FILE             read the settings from FILE (which must exist) instead of RIMOK.INI\n"
    "  --base FILE            draw on FILE instead of the base picture of the settings\n"
    "  --out FILE.bmp         write the picture to FILE.bmp instead of RIMOK00.BMP beside the base picture\n"
    "  --date YYYY-MM-DD      draw the month of this date, marking it as today (default: today)\n"
    "  --screen WIDTHxHEIGHT  place the day strip for a screen of this size at scale 1 (default: the\n"
    "                         primary monitor, or without a display the base picture's size)\n"
    "  --monitor NAME         place the day strip for the monitor of this connector (DP-1, HDMI-A-1)\n"
    "  --print-layout         print the screen, the font's sizes, where each day is drawn and the\n"
    "                         monitors\n"
    "  --print-settings       print the settings as read, then stop without drawing\n"
    "  --print-holidays       print the national holidays of the year of --date, one line per month,\n"
    "                         then stop without drawing\n"
    "  --install              also install the picture as the desktop wallpaper\n"
    "  -h, --help             print this help\n"
    "  -V, --version          print the version\n"
    "\n"
    "Exit status: 0 done, 1 the picture could not be made (the reason on stderr), 2 wrong usage.\n";

namespace {

// Decimal digits only, no sign, within `max`.
std::optional<int> number(std::string_view text, int max) {
    int value = 0;
    const auto end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || text[0] == '+' || text[0] == '-' || error != std::errc() || at != end ||
        value > max) {
        return std::nullopt;
    }
    return value;
}

LocalDate parseDate(const std::string& text) {
    const bool shaped = text.size() == 10 && text[4] == '-' && text[7] == '-';
    const auto year = shaped ? number(text.substr(0, 4), 9999) : std::nullopt;
    const auto month = shaped ? number(text.substr(5, 2), 99) : std::nullopt;
    const auto day = shaped ? number(text.substr(8, 2), 99) : std::nullopt;
    if (!year || !month || !day ||
        !std::chrono::year_month_day(std::chrono::year(*year), std::chrono::month(*month),
                                     std::chrono::day(*day))
             .ok()) {
        throw UsageError("--date wants a date as YYYY-MM-DD: " + text);
    }
    return {*year, *month, *day};
}

ScreenSize parseScreen(const std::string& text) {
    // The screen's metrics were 16-bit values, which the strip's positions are reckoned in.
    constexpr int kMax = 32767;
    const auto x = text.find('x');
    const auto width =
        x == std::string::npos ? std::nullopt : number(std::string_view(text).substr(0, x), kMax);
    const auto height =
        x == std::string::npos ? std::nullopt : number(std::string_view(text).substr(x + 1), kMax);
    if (!width || !height || *width == 0 || *height == 0) {
        throw UsageError("--screen wants WIDTHxHEIGHT in pixels, 1 to 32767 each: " + text);
    }
    return {*width, *height};
}

// A settings file named on the command line is read as it stands: one that is missing, a folder or
// unreadable would quietly give the defaults and hide the mistake.
void checkSettingsFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        throw UsageError("--ini wants a regular file: " + path +
                         (S_ISDIR(st.st_mode) ? " is a folder" : " is no regular file"));
    }
    if (::faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) != 0) {
        const int error = errno;
        throw UsageError("--ini wants a settings file it can read: " + path + " (" + std::strerror(error) +
                         ")");
    }
}

// The picture is always a BMP: a name that promises another format would hand the desktop and the
// file managers bytes they do not expect.
void checkOutputName(const std::string& path) {
    const std::string name = path.substr(path.rfind('/') + 1);
    std::string extension = name.size() > 4 ? name.substr(name.size() - 4) : std::string();
    for (char& c : extension) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (extension != ".bmp") {
        throw UsageError("--out wants a file name ending in .bmp, as the picture is a BMP: " + path);
    }
}

// The option `name` into `options`: `value` gives its value (after "=" or the next argument), `flag`
// sets a switch that takes none. False for a name that is no option.
bool setOption(RenderOptions& options, const std::string& name, const std::function<std::string()>& value,
               const std::function<void(bool&)>& flag) {
    if (name == "--ini") {
        options.ini = value();
    } else if (name == "--base") {
        options.base = value();
    } else if (name == "--out") {
        options.out = value();
    } else if (name == "--date") {
        options.date = parseDate(value());
    } else if (name == "--screen") {
        options.screen = parseScreen(value());
    } else if (name == "--monitor") {
        options.monitor = value();
    } else if (name == "--print-layout") {
        flag(options.printLayout);
    } else if (name == "--print-settings") {
        flag(options.printSettings);
    } else if (name == "--print-holidays") {
        flag(options.printHolidays);
    } else if (name == "--install") {
        flag(options.install);
    } else if (name == "--help" || name == "-h") {
        flag(options.help);
    } else if (name == "--version" || name == "-V") {
        flag(options.version);
    } else {
        return false;
    }
    return true;
}

// What the options say together, once the help and the version are not asked for.
void checkTogether(const RenderOptions& options) {
    if (options.monitor && options.screen) {
        throw UsageError("--monitor and --screen each name the screen: give one");
    }
    if (options.monitor && options.monitor->empty()) {
        throw UsageError("--monitor wants a connector's name");
    }
    if (options.out) {
        checkOutputName(*options.out);
    }
    if (options.ini) {
        checkSettingsFile(*options.ini);
    }
}

}  // namespace

RenderOptions parseRenderOptions(const std::vector<std::string>& arguments) {
    RenderOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string name = arguments[i];
        std::optional<std::string> value;
        if (const auto equals = name.find('='); name.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name.resize(equals);
        }
        const auto takeValue = [&]() -> std::string {
            if (value) {
                return *value;
            }
            if (i + 1 >= arguments.size()) {
                throw UsageError(name + " wants a value");
            }
            return arguments[++i];
        };
        const auto flag = [&](bool& set) {
            if (value) {
                throw UsageError(name + " takes no value");
            }
            set = true;
        };
        if (!setOption(options, name, takeValue, flag)) {
            throw UsageError("unknown argument: " + arguments[i]);
        }
    }
    // An empty base picture is the settings' own case of none chosen; an empty settings file or
    // output name names nothing.
    for (const auto* path : {&options.ini, &options.out}) {
        if (*path && (*path)->empty()) {
            throw UsageError("--ini and --out want a file name");
        }
    }
    // The help and the version are answered whatever else the line holds.
    if (!options.help && !options.version) {
        checkTogether(options);
    }
    return options;
}

}  // namespace rimok
