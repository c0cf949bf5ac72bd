// SPDX-License-Identifier: MIT
#include "app/windows.h"

#include <QWidget>
#include <memory>

#include "adapters/desktop/desktop.h"
#include "adapters/monitors/session_monitors.h"
#include "adapters/qt/fonts.h"
#include "adapters/qt/qt_canvas.h"
#include "adapters/qt/qt_picture_reader.h"
#include "adapters/qt/qt_screen.h"
#include "core/maker/strip_monitor.h"
#include "core/ports/installer.h"
#include "core/ports/screen.h"
#include "core/settings/starting_settings.h"
#include "core/state/world.h"
#include "ui/holday_dlg.h"
#include "ui/info_dlg.h"
#include "ui/main_form.h"

namespace rimok {

namespace {

// The strip's monitor as the display server reports it; Qt's primary screen only where no server
// told us its monitors.
std::unique_ptr<Screen> screenOfStripMonitor(const Monitors& monitors) {
    if (!monitors.empty()) {
        return std::make_unique<StripMonitorScreen>();
    }
    return std::make_unique<QtScreen>();
}

// Font sizes are reckoned at the usual display's 96 pixels per inch where there is none.
constexpr int kPixelsPerInchWithoutScreen = 96;

}  // namespace

void PrepareWorld(ScreenSource source) {
    // Before any font is made: a font already resolved keeps the face it found.
    installFontSubstitutions();

    // These live as long as the program.
    static std::unique_ptr<WallpaperInstaller> installer = installerForThisSession();
    // Without a display there is no screen: the wallpaper is made at the base picture's own size.
    const bool display = source == ScreenSource::Display;
    static const Monitors monitors = display ? monitorsOfThisSession() : Monitors{};
    static const std::unique_ptr<Screen> screen = display ? screenOfStripMonitor(monitors) : nullptr;
    static const QtPictureReader pictureReader;

    World world = worldFromEnvironment();
    world.installer = installer.get();
    world.monitors = monitors;
    world.screen = screen.get();
    world.pictureReader = &pictureReader;
    // The strip's monitor, and so its pixels per inch, follow the settings file's MONITOR.
    world.canvasFor = [](Picture& picture) {
        return qtCanvasFactory(screen ? screen->pixelsPerInch() : kPixelsPerInchWithoutScreen)(picture);
    };
    StartProgram(std::move(world));
}

QWidget* CreateWindows() {
    // The main window first: its creation reads the settings before the dialogs exist, and closing
    // it, the last window shown, ends the loop. The dialogs stay hidden until it shows them.
    new TMainForm;
    new TInfoDlg;
    new THoldayDlg;
    return MainForm;
}

void DestroyWindows() {
    delete HoldayDlg;
    delete InfoDlg;
    delete MainForm;
}

}  // namespace rimok
