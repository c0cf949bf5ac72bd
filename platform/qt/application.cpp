/*
 * Sends every event the application delivers through Guarded, and shows a caught exception to the
 * user in an error box.
 */
#include "platform/qt/application.h"

#include <exception>

#include "platform/error.h"
#include "platform/qt/message_box.h"

namespace rimok {

RimokApplication::RimokApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("RIMOK"));
}

bool RimokApplication::notify(QObject* receiver, QEvent* event) {
    // Stays false when the delivery is cut short by an exception.
    bool result = false;
    Guarded([&] { result = QApplication::notify(receiver, event); });
    return result;
}

void ReportCurrentException() {
    try {
        // Rethrows the exception being handled to learn its type, so this may be called only from
        // inside a catch block.
        throw;
    } catch (const std::exception& e) {
        ShowErrorBox(QString::fromUtf8(e.what()));
    } catch (...) {
        ShowErrorBox(QStringLiteral("unknown error"));
    }
}

}  // namespace rimok
