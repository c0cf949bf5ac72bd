#include "settings/settings_file.h"

namespace rimok {

// Placeholder until the settings file is read and written.
void LoadSettings() {}
void SaveSettings() {}
Text ColorToString(Colour) { return Text(); }
std::optional<Colour> StringToColor(const Text&) { return std::nullopt; }

}  // namespace rimok
