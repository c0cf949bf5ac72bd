// SPDX-License-Identifier: MIT
#pragma once
// Start-up of the first copy: the world the core runs in, then the three windows.

class QWidget;

namespace rimok {

enum class ScreenSource {
    Display,      // the display's primary screen
    BasePicture,  // no display: a screen of the base picture's size
};

// Installs the font substitutions, puts the world in place (today's date, the program's path, the
// screen, the canvas factory and the wallpaper installer of this session) and reads the settings
// (StartProgram). Needs the application object.
void PrepareWorld(ScreenSource source = ScreenSource::Display);

// Creates MainForm, then InfoDlg, then HoldayDlg, and returns the main window.
QWidget* CreateWindows();

// Deletes the three windows, the dialogs first, before the application object goes.
void DestroyWindows();

}  // namespace rimok
