// SPDX-License-Identifier: MIT
#include "app/qt_notes.h"

#include <QString>
#include <QtGlobal>
#include <cstdlib>
#include <string>

#include "base/diagnostics.h"

namespace rimok {

namespace {

QtMessageHandler qtHandler = nullptr;

bool isStartUpNote(QtMsgType type, const QString& message) {
    return type == QtWarningMsg &&
           message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"));
}

void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg) {
        // Qt ends with abort() after a fatal message, and the one a user meets is the display that
        // cannot be opened: a crash report and a core dump would say the program is broken, when it is
        // the session that has no screen. The lock and the socket left behind count as stale later.
        // Qt's own text for it advises reinstalling, which would not help; its warnings just before
        // say which display failed.
        const bool noPlatform = message.contains(QLatin1String("no Qt platform plugin could be initialized"));
        NoteOnStderr(noPlatform ? std::string("cannot open the display to show the window on")
                                : message.toLocal8Bit().toStdString());
        std::_Exit(1);
    }
    if (!isStartUpNote(type, message)) {
        qtHandler(type, context, message);
    }
}

}  // namespace

void LeaveOutQtStartUpNotes() {
    // Qt hands back its default handler when none was installed before.
    qtHandler = qInstallMessageHandler(handle);
}

}  // namespace rimok
