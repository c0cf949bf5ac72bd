// SPDX-License-Identifier: MIT
#pragma once
// Start-up of the first copy: the world the core runs in, then the three windows.

class QWidget;

namespace rimok {

// Installs the font substitutions, puts the world in place (today's date, the program's path, the
// screen, the canvas factory and the wallpaper installer of this session) and reads the settings
// (StartProgram). Needs the application object.
void PrepareWorld();

// Creates MainForm, then InfoDlg, then HoldayDlg, and returns the main window.
QWidget* CreateWindows();

// Deletes the three windows, the dialogs first, before the application object goes.
void DestroyWindows();

}  // namespace rimok
