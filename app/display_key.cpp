// SPDX-License-Identifier: MIT
#include "app/display_key.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <optional>

namespace rimok {

namespace {

// Text of any length and any bytes as a short part of a file name.
QString digest(const QByteArray& text) {
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex().left(16));
}

// Letters, digits and "." and "-" are kept when the text is short; anything else becomes its digest,
// so that two texts never share a key.
QString fileNamePart(const QByteArray& text) {
    const bool plain =
        !text.isEmpty() && text.size() <= 40 && std::all_of(text.begin(), text.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
        });
    return plain ? QString::fromLatin1(text) : digest(text);
}

bool allDigits(const QByteArray& text) {
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isLoopback(const QByteArray& host) {
    return host == "localhost" || host == "localhost6" || host == "ip6-localhost" || host == "ip6-loopback" ||
           host == "::1" || host.startsWith("127.");
}

struct X11Display {
    QByteArray transport;  // "local" for the server's own socket, else "tcp"
    QByteArray host;       // empty for "local"
    QByteArray number;
};

// "[protocol/][host]:number[.screen]", read as libxcb reads it: each of its 17 branches is one of
// that reader's cases, kept in its order so that the two can be compared.
std::optional<X11Display> parseX11(QByteArray text) {
    QByteArray protocol;
    const qsizetype slash = text.lastIndexOf('/');
    if (slash >= 0) {
        protocol = text.left(slash).toLower();
        text = text.mid(slash + 1);
    }
    const qsizetype colon = text.lastIndexOf(':');
    if (colon < 0) {
        return std::nullopt;
    }
    QByteArray host = text.left(colon).toLower();
    QByteArray number = text.mid(colon + 1);
    if (const qsizetype dot = number.indexOf('.'); dot >= 0) {
        const QByteArray screen = number.mid(dot + 1);
        if (!allDigits(screen)) {
            return std::nullopt;
        }
        number.truncate(dot);
    }
    if (!allDigits(number)) {
        return std::nullopt;
    }
    // "07" and "7" are the same number.
    while (number.size() > 1 && number.front() == '0') {
        number.remove(0, 1);
    }
    if (host.startsWith('[') && host.endsWith(']')) {
        host = host.mid(1, host.size() - 2);
    }
    const bool local = protocol == "unix" || protocol == "local" ||
                       (protocol.isEmpty() && (host.isEmpty() || host == "unix"));
    if (local) {
        return X11Display{"local", {}, number};
    }
    if (host.isEmpty() || isLoopback(host)) {
        host = "localhost";
    }
    return X11Display{"tcp", host, number};
}

QString x11Key(const QByteArray& display) {
    const auto parsed = parseX11(display);
    if (!parsed) {
        // Not a display Xlib could open either; still one key per text.
        return QStringLiteral("x11-") + digest(display);
    }
    if (parsed->transport == "local") {
        return QStringLiteral("x11-") + fileNamePart(parsed->number);
    }
    return QStringLiteral("x11-tcp-%1-%2")
        .arg(fileNamePart(parsed->host), fileNamePart(parsed->number));
}

QString waylandKey(const QByteArray& display, const QString& runtimeDir) {
    QString path = QFile::decodeName(display);
    if (!QDir::isAbsolutePath(path)) {
        path = runtimeDir + u'/' + path;
    }
    const QString resolved = QFileInfo(path).canonicalFilePath();
    const QString canonical = resolved.isEmpty() ? QDir::cleanPath(path) : resolved;
    return QStringLiteral("wayland-") + digest(QFile::encodeName(canonical));
}

}  // namespace

QString displayKeyFor(const QByteArray& x11Display, const QByteArray& waylandDisplay,
                      const QString& runtimeDir) {
    if (!x11Display.isEmpty()) {
        return x11Key(x11Display);
    }
    if (!waylandDisplay.isEmpty()) {
        return waylandKey(waylandDisplay, runtimeDir);
    }
    return QStringLiteral("none");
}

QString displayKey() {
    return displayKeyFor(qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY"),
                         qEnvironmentVariable("XDG_RUNTIME_DIR"));
}

}  // namespace rimok
