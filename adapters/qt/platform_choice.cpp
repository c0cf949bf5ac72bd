// SPDX-License-Identifier: MIT
#include "adapters/qt/platform_choice.h"

namespace rimok {

// Takes either the session type or a Wayland display name as a sign of Wayland, yet answers empty
// when no X display is named.
QByteArray PlatformForSession(const QByteArray& qpaPlatform, const QByteArray& sessionType,
                              const QByteArray& waylandDisplay, const QByteArray& display) {
    if (!qpaPlatform.isEmpty()) {
        return {};
    }
    const bool wayland = sessionType == "wayland" || !waylandDisplay.isEmpty();
    return wayland && !display.isEmpty() ? QByteArray("xcb") : QByteArray();
}

}  // namespace rimok
