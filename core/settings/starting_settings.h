#pragma once
// How every run begins: the world put in place, then the settings as the main window opens with them.
// The window, the headless maker and the tests start through here, so that they cannot drift apart.

#include "core/state/world.h"

namespace rimok {

// The settings as the main window holds them once it has opened: the defaults, then the settings file
// when one is there, then the window's ranges applied (ApplyWindowRanges). The main window's creation
// runs this; it then shows the record in its controls.
void LoadStartingSettings();

// StartUp with `world`, then LoadStartingSettings: a run begun afresh, for the headless maker and the
// tests. The program itself puts its world in place before it makes its windows.
void StartProgram(World world);

}  // namespace rimok
