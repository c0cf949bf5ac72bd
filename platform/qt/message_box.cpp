#include "platform/qt/message_box.h"

#include <QMessageBox>

namespace rimok {

// First forms; placement and the rest follow.
void ShowMessage(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("rimok"), text, QMessageBox::Ok);
    box.exec();
}

void ShowErrorBox(const QString& message) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("RIMOK"), message + QStringLiteral("。"),
                    QMessageBox::Ok);
    box.exec();
}

}  // namespace rimok
