// SPDX-License-Identifier: MIT
#pragma once
// The application object: every event handler runs inside its dispatch guard, which turns an
// exception into the error box, so that no exception crosses Qt's event loop.

#include <QApplication>
#include <QByteArray>

namespace rimok {

class RimokApplication : public QApplication {
    Q_OBJECT
  public:
    // Chooses the platform plugin first (see PlatformForSession), then makes the application with
    // the title "RIMOK" and Qt's own texts in Japanese.
    RimokApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Runs `handler` inside the same guard, for code that runs outside an event (the creation of the
// main window). Returns false when it threw (the error box was shown).
template <typename Handler>
bool Guarded(Handler&& handler);

// Shows the error box for the exception being handled.
void ReportCurrentException();

template <typename Handler>
bool Guarded(Handler&& handler) {
    try {
        handler();
        return true;
    } catch (...) {
        ReportCurrentException();
        return false;
    }
}

}  // namespace rimok
