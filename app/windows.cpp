#include "app/windows.h"

#include <QWidget>
#include <memory>

#include "platform/desktop/desktop.h"
#include "settings/world.h"
#include "wallpaper/installer.h"

// The platform pieces and the windows arrive in separate steps; each is wired in as soon as its
// header is part of the tree, so that every step builds and runs.
#if __has_include("platform/qt/fonts.h")
#include "platform/qt/fonts.h"
#define RIMOK_HAVE_FONTS 1
#endif
#if __has_include("platform/qt/qt_screen.h") && __has_include("platform/qt/qt_canvas.h")
#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_screen.h"
#define RIMOK_HAVE_QT_DRAWING 1
#endif
#if __has_include("ui/main_form.h")
#include "ui/holday_dlg.h"
#include "ui/info_dlg.h"
#include "ui/main_form.h"
#define RIMOK_HAVE_WINDOWS 1
#endif

namespace rimok {

void PrepareWorld() {
#ifdef RIMOK_HAVE_FONTS
    // Before any font is made: a font already resolved keeps the face it found.
    installFontSubstitutions();
#endif
    // These live as long as the program.
    static std::unique_ptr<WallpaperInstaller> installer = installerForThisSession();

    World world = worldFromEnvironment();
    world.installer = installer.get();
#ifdef RIMOK_HAVE_QT_DRAWING
    static QtScreen screen;
    world.screen = &screen;
    world.canvasFor = qtCanvasFactory(screen.pixelsPerInch());
#endif
    StartUp(std::move(world));
}

QWidget* CreateWindows() {
#ifdef RIMOK_HAVE_WINDOWS
    // The main window first: its creation reads the settings before the dialogs exist, and closing
    // it, the last window shown, ends the loop. The dialogs stay hidden until it shows them.
    new TMainForm;
    new TInfoDlg;
    new THoldayDlg;
    return MainForm;
#else
    return nullptr;
#endif
}

void DestroyWindows() {
#ifdef RIMOK_HAVE_WINDOWS
    delete HoldayDlg;
    delete InfoDlg;
    delete MainForm;
#endif
}

}  // namespace rimok
