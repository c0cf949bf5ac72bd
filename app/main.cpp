// SPDX-License-Identifier: MIT
// The program entry: one copy per user and display, then the world, the three windows and the loop.

#include <QByteArray>
#include <QWidget>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "adapters/desktop/desktop.h"
#include "app/activation.h"
#include "app/information_request.h"
#include "app/qt_notes.h"
#include "app/single_instance.h"
#include "app/windows.h"
#include "base/diagnostics.h"
#include "core/state/world.h"
#include "ui/application.h"
#include "ui/main_form.h"

namespace {

void warn(const QString& text) {
    rimok::NoteOnStderr(text.toLocal8Bit().toStdString());
}

// The runs that end before the window: the help and the version, which need neither the lock nor a
// display, and a run with no display at all, which has no window to show and no copy to hand over to.
// Their exit status; nothing for a run that goes on.
std::optional<int> answeredWithoutWindow(int argc, char** argv) {
    using namespace rimok;
    if (const InformationRequest request = informationRequest(argc > 1 ? argv[1] : "");
        request != InformationRequest::None) {
        if (!printInformation(request)) {
            NoteOnStderr(std::string("cannot write to standard output: ") + std::strerror(errno));
            return 1;
        }
        return 0;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        NoteOnStderr("no display to show the window on: neither DISPLAY nor WAYLAND_DISPLAY is set");
        return 1;
    }
    return std::nullopt;
}

// The one copy per user and display, decided before the display is even opened. None without a
// private runtime folder to hold its lock; a second copy asks the first to come forward.
std::unique_ptr<rimok::SingleInstance> takeSingleInstance() {
    using namespace rimok;
    QString why;
    const auto folder = runtimeFolder(&why);
    if (!folder) {
        warn(QStringLiteral("no private runtime folder (%1); a second copy will not be kept out").arg(why));
        return nullptr;
    }
    auto instance = std::make_unique<SingleInstance>(*folder, instanceName());
    if (instance->role() == InstanceRole::Second) {
        instance->askFirstCopyToActivate();
    } else if (instance->role() == InstanceRole::Unguarded) {
        warn(QStringLiteral("cannot take the lock in %1; a second copy will not be kept out").arg(*folder));
    }
    return instance;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace rimok;
    if (const std::optional<int> status = answeredWithoutWindow(argc, argv)) {
        return *status;
    }
    std::unique_ptr<SingleInstance> instance = takeSingleInstance();
    if (instance && instance->role() == InstanceRole::Second) {
        return 0;
    }

    // Taken before the application object takes Qt's own options out of the command line.
    const QByteArray firstArgument = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    LeaveOutQtStartUpNotes();
    RimokApplication app(argc, argv);
    FirstArgument = QString::fromLocal8Bit(firstArgument);
    if (instance && instance->role() == InstanceRole::First && !instance->listen()) {
        warn(QStringLiteral("cannot listen on %1; a second copy cannot bring this one forward")
                 .arg(instance->socketPath()));
    }

    PrepareWorld();
    QWidget* mainWindow = CreateWindows();
    if (instance) {
        QObject::connect(instance.get(), &SingleInstance::activationRequested, &app,
                         [mainWindow] { BringForward(mainWindow); });
    }
    // Closing the main window ends the program, also when the timer of the unattended run closes it
    // while one of our dialogs is open over it: every event loop ends, the dialog's too. Qt alone would
    // only hide the window and go on with the dialog as the last window left.
    QObject::connect(MainForm, &TMainForm::closed, &app, [] { QCoreApplication::exit(0); });
    // The window places itself in the middle of the screen when shown.
    mainWindow->show();
    app.exec();
    DestroyWindows();
    // The socket goes while the application object still exists; the lock with it.
    instance.reset();
    return 0;
}
