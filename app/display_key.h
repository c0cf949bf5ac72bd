// SPDX-License-Identifier: MIT
#pragma once
// Which display server this copy shows its windows on, named the same way whatever spelling of it the
// environment gives, so that one lock keeps a second copy off each display.

#include <QByteArray>
#include <QString>

namespace rimok {

// A key fit for a file name, one per display server:
// - X (DISPLAY): ":0", ":0.1", "unix:0" and "unix/:0" reach the local server 0 over its socket: one
//   key. The screen number is dropped. "localhost:0", "127.0.0.1:0" and "[::1]:0" are one TCP port
//   on this machine: one key, but another than ":0", because with forwarded X that port is a proxy to
//   a server elsewhere. Other host names are compared as written, in any letter case (resolving them
//   could wait on the network).
// - Wayland (WAYLAND_DISPLAY, when DISPLAY is empty): the socket's absolute path, a relative name taken
//   in `runtimeDir` as the compositor's clients take it, links and "." or ".." resolved.
QString displayKeyFor(const QByteArray& x11Display, const QByteArray& waylandDisplay,
                      const QString& runtimeDir);

// The same from DISPLAY, WAYLAND_DISPLAY and XDG_RUNTIME_DIR.
QString displayKey();

}  // namespace rimok
