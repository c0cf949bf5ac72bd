// SPDX-License-Identifier: MIT
#include "app/activation.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>

#include "adapters/x11/x11_activation.h"

namespace rimok {

namespace {

// nativeInterface() gives null unless Qt runs on X11; Qt's own two calls are then all that
// happens.
void activate(QWidget* window) {
    window->raise();
    window->activateWindow();
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
        ActivateX11Window(x11->display(), static_cast<unsigned long>(window->winId()));
    }
}

}  // namespace

void BringForward(QWidget* window) {
    if (!window) {
        return;
    }
    // Only the minimised bit is cleared, so a maximised window comes back maximised.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    activate(window);
    // Last, so that the dialog and not the window it blocks gets the focus.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != window) {
        activate(modal);
    }
}

}  // namespace rimok
