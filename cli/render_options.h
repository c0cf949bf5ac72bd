// SPDX-License-Identifier: MIT
#pragma once
// The command line of rimok-render.

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/state/world.h"

namespace rimok {

struct ScreenSize {
    int width = 0;
    int height = 0;
};

struct RenderOptions {
    std::optional<std::string> ini;   // the settings file to read
    std::optional<std::string> base;  // the base picture, in place of the settings' one
    std::optional<std::string> out;   // where the picture goes, in place of RIMOK00.BMP beside the base
    std::optional<LocalDate> date;    // today, in place of the clock's date
    std::optional<ScreenSize> screen;
    std::optional<std::string> monitor;  // the strip's monitor by its connector, in place of the primary
    bool printLayout = false;
    bool printSettings = false;
    bool printHolidays = false;
    bool install = false;
    bool help = false;
    bool version = false;
};

// A command line that is not one of rimok-render's; the message says what is wrong.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The arguments after the program's name. Throws UsageError.
RenderOptions parseRenderOptions(const std::vector<std::string>& arguments);

extern const char kRenderUsage[];
extern const char kRenderHelp[];

}  // namespace rimok
