// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>

namespace rimok {

// The platform plugin to ask for, or empty to leave Qt's own choice: "xcb" in a Wayland session that
// offers XWayland, because only there can a window be put at its fixed place on the screen. A
// user's QT_QPA_PLATFORM always wins.
QByteArray PlatformForSession(const QByteArray& qpaPlatform, const QByteArray& sessionType,
                              const QByteArray& waylandDisplay, const QByteArray& display);

}  // namespace rimok
