// SPDX-License-Identifier: MIT
#pragma once
// How every run begins. The program with its windows, the headless maker and the tests all start
// through here, so that they cannot drift apart.

#include "core/state/world.h"

namespace rimok {

// StartUp with `world`, then the settings as the main window holds them once it has opened: the
// defaults, the settings file when one is there, and the window's ranges applied (ApplyWindowRanges).
// The main window, made afterwards, only shows the record in its controls.
void StartProgram(World world);

}  // namespace rimok
