#include "app/windows.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <memory>

#include "platform/desktop/desktop.h"
#include "settings/world.h"
#include "wallpaper/installer.h"

namespace rimok {

void PrepareWorld() {
    // WIRING: the font substitutions (platform/qt/fonts.h) are installed here, before any font is
    // made, once that unit is part of the build.

    // Both live as long as the program.
    static std::unique_ptr<WallpaperInstaller> installer = installerForThisSession();

    World world = worldFromEnvironment();
    world.installer = installer.get();
    // WIRING: world.screen (platform/qt/qt_screen.h) and world.canvasFor (platform/qt/qt_canvas.h)
    // are set here once those units are part of the build.
    StartUp(std::move(world));
}

QWidget* CreateWindows() {
    // WIRING: `new TMainForm`, then the about dialog, then the holiday dialog (ui/), once the windows
    // are part of the build. The main window is created first, so closing it ends the program.
    return nullptr;
}

void ShowMainWindow(QWidget* window) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = window->frameGeometry();
        frame.moveCenter(screen->geometry().center());
        window->move(frame.topLeft());
    }
    window->show();
}

}  // namespace rimok
