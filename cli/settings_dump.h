#pragma once
// --print-settings: the settings record as the program holds it, one KEY=value line per field.

#include <ostream>

namespace rimok {

// The 27 keys of the settings file in its order and written forms, then INIPATH, TODAY and
// LASTMAKDATE; every value in UTF-8.
void printSettings(std::ostream& out);

}  // namespace rimok
