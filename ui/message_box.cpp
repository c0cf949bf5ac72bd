// SPDX-License-Identifier: MIT
#include "ui/message_box.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>

namespace rimok {

namespace {

// Qt places a dialog without a parent where it sees fit (the screen under the cursor, its work
// area); these boxes belong in the middle of the whole primary screen, once their size is known.
class CentredBox : public QMessageBox {
  public:
    CentredBox(Icon icon, const QString& title, const QString& text) : QMessageBox(icon, title, text, Ok) {
        setDefaultButton(Ok);
    }

  protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->geometry().center());
            move(frame.topLeft());
        }
    }
};

QString programFileName() {
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    return name.isEmpty() ? QStringLiteral("rimok") : name;
}

}  // namespace

void ShowMessage(const QString& text) {
    CentredBox box(QMessageBox::NoIcon, programFileName(), text);
    box.exec();
}

void ShowErrorBox(const QString& message) {
    CentredBox box(QMessageBox::Critical, QStringLiteral("RIMOK"), message + QStringLiteral("。"));
    box.exec();
}

}  // namespace rimok
