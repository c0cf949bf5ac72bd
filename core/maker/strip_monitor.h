// SPDX-License-Identifier: MIT
#pragma once
// The monitor the day strip goes on, among the world's monitors.

#include "core/ports/screen.h"
#include "core/values/monitor.h"

namespace rimok {

// The one MONITOR names when it is there, else the primary (else the one at 0,0, else the first).
// Null when the world knows no monitors.
const Monitor* TheStripMonitor();

// The strip's monitor as the screen the wallpaper is made for, chosen anew at every question, so that
// it follows MONITOR as the settings file has it. Only for a world that knows its monitors.
class StripMonitorScreen : public Screen {
  public:
    int width() const override;
    int height() const override;
    int pixelsPerInch() const override;
};

}  // namespace rimok
