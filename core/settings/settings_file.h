// SPDX-License-Identifier: MIT
#pragma once
// The settings file RIMOK.INI: one section RIMOK, 27 keys, and NATHOLDY and MONITOR when chosen, texts in code page 932.

#include <optional>
#include <vector>

#include "base/profile_file.h"

#include "base/text.h"
#include "core/settings/setting_table.h"
#include "core/values/colour.h"

namespace rimok {

// Every key that a save writes, with its text, in the file's order.
std::vector<ProfileEntry> SettingsAsWritten();

// Reads the file at IniPath into Settings and AddHoliday, then sets FixHoliday after the NATHOLDY read.
// Never reports anything: a key that is absent or does not convert leaves a fixed fallback or the
// field's value, and reading goes on.
void LoadSettings();

// Writes every key in one atomic rewrite. Throws "%s に書き込めません" with the settings file's path when
// the write fails; the old file then stays whole and no key of it has changed.
void SaveSettings();

// Whether a regular file stands at the settings file's path; false when that path cannot be used.
bool IniFileExists();

// The date text of the last wallpaper as the settings file holds it now (MAKDATE), which a running
// copy may have written since it started; empty when the file or the key is not there.
Text StoredMakDate();

// The colour's name from the colour-name table, else "$" and eight upper-case hexadecimal digits.
Text ColorToString(Colour colour);
// A colour name (ASCII letter case ignored) or an integer text within -21..0x02FFFFFF; nullopt otherwise.
std::optional<Colour> StringToColor(const Text& text);

}  // namespace rimok
