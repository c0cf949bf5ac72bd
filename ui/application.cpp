// SPDX-License-Identifier: MIT
#include "ui/application.h"

#include <QSettings>
#include <cstdio>
#include <exception>
#include <string_view>

#include "adapters/qt/platform_choice.h"
#include "base/diagnostics.h"
#include "base/error.h"
#include "ui/message_box.h"
#include "ui/qt_translations.h"

namespace rimok {

namespace {

// Runs before QApplication's constructor, which is where Qt picks its platform plugin.
int& choosePlatform(int& argc) {
    const QByteArray platform = PlatformForSession(qgetenv("QT_QPA_PLATFORM"), qgetenv("XDG_SESSION_TYPE"),
                                                   qgetenv("WAYLAND_DISPLAY"), qgetenv("DISPLAY"));
    if (!platform.isEmpty()) {
        qputenv("QT_QPA_PLATFORM", platform);
    }
    return argc;
}


}  // namespace

RimokApplication::RimokApplication(int& argc, char** argv) : QApplication(choosePlatform(argc), argv) {
    // The title the error box carries. Not the display name: Qt would append that to every title.
    setApplicationName(QStringLiteral("RIMOK"));
    // The menu entry's name: a Wayland compositor and the task bars match the window to it.
    setDesktopFileName(QStringLiteral(RIMOK_APP_ID));
    InstallQtTranslations(*this);
    // Qt's own dialogs keep their state (the open dialog's history and folders, the colour dialog's
    // custom colours) in QtProject.conf in the config folder, a file every Qt program shares. RIMOK
    // keeps nothing but its own settings file: Qt's settings are put under a folder that can never
    // be made (a device is no folder, for root either), so they are neither read nor written.
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        QSettings::setPath(format, QSettings::UserScope,
                           QStringLiteral("/dev/null/rimok-keeps-no-qt-settings"));
    }
}

bool RimokApplication::notify(QObject* receiver, QEvent* event) {
    bool result = false;
    Guarded([&] { result = QApplication::notify(receiver, event); });
    return result;
}

void ReportCurrentException() {
    try {
        throw;
    } catch (const std::exception& e) {
        // The developer's reason goes to stderr only, before the message: the box says what the user
        // can act on.
        if (const std::string_view reason = reasonOf(e); !reason.empty()) {
            NoteOnStderr(reason);
        }
        const std::string message = messageOf(e);
        NoteOnStderr(message);
        ShowErrorBox(QString::fromStdString(message));
    } catch (...) {
        NoteOnStderr("unknown error");
        ShowErrorBox(QStringLiteral("unknown error"));
    }
}

}  // namespace rimok
