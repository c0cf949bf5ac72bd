// SPDX-License-Identifier: MIT
#include "app/qt_notes.h"

#include <QString>
#include <QtGlobal>

namespace rimok {

namespace {

QtMessageHandler qtHandler = nullptr;

bool isStartUpNote(QtMsgType type, const QString& message) {
    return type == QtWarningMsg &&
           message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"));
}

void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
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
