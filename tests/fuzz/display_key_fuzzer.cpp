// SPDX-License-Identifier: MIT
// Any DISPLAY and WAYLAND_DISPLAY: the key is a short file name of plain characters, and every spelling
// of one display server gives one key: ":N", "unix:N", "unix/:N", ":0N" and ":N.S"; "localhost:N",
// "127.0.0.1:N" and "[::1]:N"; a host in any letter case; a Wayland socket by its name in the runtime
// folder or by its full path.

#include <QByteArray>
#include <QString>

#include <cstdint>

#include "app/display_key.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

bool fitForAFileName(const QString& key) {
    if (key.isEmpty() || key.size() > 90) {
        return false;
    }
    for (const QChar c : key) {
        if (!((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'.' || c == u'-')) {
            return false;
        }
    }
    return true;
}

QByteArray digits(rimok::fuzz::InputReader& input) {
    QByteArray number = QByteArray::number(input.byte() | input.byte() << 8);
    return number;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rimok;
    fuzz::InputReader input(data, size);
    const QString runtime = QString::fromStdString(fuzz::scratchFolder());
    const std::string_view x11Text = input.field();
    const QByteArray x11(x11Text.data(), static_cast<qsizetype>(x11Text.size()));
    const std::string_view waylandText = input.field();
    const QByteArray wayland(waylandText.data(), static_cast<qsizetype>(waylandText.size()));

    const QString key = displayKeyFor(x11, wayland, runtime);
    FUZZ_CHECK(fitForAFileName(key));
    FUZZ_CHECK(displayKeyFor(x11, wayland, runtime) == key);

    const QByteArray n = digits(input);
    const QString local = displayKeyFor(":" + n, {}, runtime);
    for (const QByteArray& spelling : {"unix:" + n, "unix/:" + n, ":0" + n, ":" + n + "." + digits(input)}) {
        FUZZ_CHECK(displayKeyFor(spelling, wayland, runtime) == local);
    }
    const QString loopback = displayKeyFor("localhost:" + n, {}, runtime);
    FUZZ_CHECK(loopback != local);
    FUZZ_CHECK(displayKeyFor("127.0.0.1:" + n, {}, runtime) == loopback);
    FUZZ_CHECK(displayKeyFor("[::1]:" + n, {}, runtime) == loopback);
    // A host name of letters only, as typed in another letter case.
    QByteArray host;
    for (const char c : x11) {
        if (c >= 'a' && c <= 'z') {
            host += c;
        }
    }
    if (!host.isEmpty() && host != "unix" && host != "local") {
        FUZZ_CHECK(displayKeyFor(host.toUpper() + ":" + n, {}, runtime) ==
                   displayKeyFor(host + ":" + n, {}, runtime));
    }
    // Wayland: a plain socket name is taken in the runtime folder. A socket's whole path fits in 108
    // bytes, so its name is short.
    QByteArray name;
    for (const char c : wayland) {
        if (((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-') && name.size() < 64) {
            name += c;
        }
    }
    if (!name.isEmpty()) {
        const QString byName = displayKeyFor({}, name, runtime);
        FUZZ_CHECK(byName.startsWith(QStringLiteral("wayland-")));
        FUZZ_CHECK(displayKeyFor({}, runtime.toUtf8() + "/" + name, runtime) == byName);
        FUZZ_CHECK(displayKeyFor({}, "./" + name, runtime) == byName);
    }
    return 0;
}
