// SPDX-License-Identifier: MIT
#include "adapters/qt/qt_screen.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace rimok {

QtScreen::QtScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        return;
    }
    // Qt speaks in device-independent pixels; the wallpaper covers the physical pixels, and font sizes
    // must scale with them as the old display's logical inch did.
    const qreal ratio = screen->devicePixelRatio();
    width_ = static_cast<int>(std::lround(screen->geometry().width() * ratio));
    height_ = static_cast<int>(std::lround(screen->geometry().height() * ratio));
    ppi_ = static_cast<int>(std::lround(screen->logicalDotsPerInchY() * ratio));
}

}  // namespace rimok
