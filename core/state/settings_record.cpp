// SPDX-License-Identifier: MIT
#include "core/state/settings_record.h"

namespace rimok {

SettingsRecord Settings;
MonthLists FixHoliday;
MonthLists AddHoliday;

}  // namespace rimok
