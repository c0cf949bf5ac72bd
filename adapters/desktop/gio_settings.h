// SPDX-License-Identifier: MIT
#pragma once
// Writing string keys of one GSettings schema in this process, and reading them back: the gsettings
// command exits 0 even when the write went nowhere (no session bus), and a missing schema would abort
// the whole process if asked for by name.

#include <string>
#include <vector>

#include "core/ports/installer.h"

namespace rimok {

struct SettingsValue {
    std::string key;
    std::string value;
};

InstallResult writeSettings(const std::string& schema, const std::vector<SettingsValue>& values);

// The file URI GLib itself makes for an absolute path; empty if it refuses the path.
std::string glibFileUri(const std::string& path);

}  // namespace rimok
