// SPDX-License-Identifier: MIT
// The program entry: one copy per user and display, then the world, the three windows and the loop;
// or, for the daily run, today's wallpaper without a window.

#include <QByteArray>
#include <QWidget>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "adapters/desktop/desktop.h"
#include "app/activation.h"
#include "app/information_request.h"
#include "app/qt_notes.h"
#include "app/single_instance.h"
#include "app/todays_wallpaper.h"
#include "app/windows.h"
#include "base/diagnostics.h"
#include "core/state/world.h"
#include "ui/application.h"
#include "ui/main_form.h"

namespace {

void warn(const QString& text) {
    rimok::NoteOnStderr(text.toLocal8Bit().toStdString());
}

enum class RunKind {
    Window,      // the window, for the user
    Unattended,  // -e: the window with its banner, today's wallpaper when due, closed 3 s later
    Daily,       // --daily: today's wallpaper when due, without a window or a box, for timers and scripts
};

RunKind runKind(int argc, char** argv) {
    if (argc < 2) {
        return RunKind::Window;
    }
    if (std::string_view(argv[1]) == rimok::kDailyArgument) {
        return RunKind::Daily;
    }
    return rimok::isUnattendedArgument(QString::fromLocal8Bit(argv[1])) ? RunKind::Unattended : RunKind::Window;
}

bool noDisplay() {
    return qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
           qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// The runs that end before the window: the help and the version, which need neither the lock nor a
// display, and a run with no display at all, which has no window to show and no copy to hand over to
// (the daily run needs none). Their exit status; nothing for a run that goes on.
std::optional<int> answeredWithoutWindow(int argc, char** argv, RunKind kind) {
    using namespace rimok;
    if (const InformationRequest request = informationRequest(argc > 1 ? argv[1] : "");
        request != InformationRequest::None) {
        if (!printInformation(request)) {
            NoteOnStderr(std::string("cannot write to standard output: ") + std::strerror(errno));
            return 1;
        }
        return 0;
    }
    if (noDisplay() && kind != RunKind::Daily) {
        NoteOnStderr("no display to show the window on: neither DISPLAY nor WAYLAND_DISPLAY is set");
        return 1;
    }
    return std::nullopt;
}

// A second copy hands over to the first and ends with what came of it: a plain one asks the first to
// come forward, one for the day's wallpaper asks the first to make it when due.
int handOver(const rimok::SingleInstance& instance, RunKind kind) {
    using namespace rimok;
    const QString noAnswer =
        QStringLiteral("the running copy did not answer in time (%1)").arg(instance.socketPath());
    if (kind == RunKind::Window) {
        if (!instance.askFirstCopyToActivate()) {
            warn(noAnswer);
            return 1;
        }
        return 0;
    }
    const TodayAnswer answer = instance.askFirstCopyForToday();
    if (!answer.answered) {
        warn(noAnswer);
        return 1;
    }
    if (!answer.done) {
        warn(QString::fromStdString(answer.reason));
        return 1;
    }
    return 0;
}

// The one copy per user and display, decided before the display is even opened. None without a
// private runtime folder to hold its lock.
std::unique_ptr<rimok::SingleInstance> takeSingleInstance() {
    using namespace rimok;
    QString why;
    QString warning;
    const auto folder = runtimeFolder(&why, &warning);
    if (!warning.isEmpty()) {
        warn(warning);
    }
    if (!folder) {
        warn(QStringLiteral("no private runtime folder (%1); a second copy will not be kept out").arg(why));
        return nullptr;
    }
    auto instance = std::make_unique<SingleInstance>(*folder, instanceName());
    if (instance->role() == InstanceRole::Unguarded) {
        warn(QStringLiteral("cannot take the lock in %1; a second copy will not be kept out").arg(*folder));
    }
    return instance;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace rimok;
    const RunKind kind = runKind(argc, argv);
    if (const std::optional<int> status = answeredWithoutWindow(argc, argv, kind)) {
        return *status;
    }
    std::unique_ptr<SingleInstance> instance = takeSingleInstance();
    if (instance && instance->role() == InstanceRole::Second) {
        return handOver(*instance, kind);
    }

    // Taken before the application object takes Qt's own options out of the command line.
    const QByteArray firstArgument = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    LeaveOutQtStartUpNotes();
    const bool headless = noDisplay();
    if (headless) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    RimokApplication app(argc, argv);

    if (kind == RunKind::Daily) {
        PrepareWorld(headless ? ScreenSource::BasePicture : ScreenSource::Display);
        return MakeTodaysWallpaperIfDue().empty() ? 0 : 1;
    }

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
        // Another copy started for the day's wallpaper (the timer, a login): made here, with the
        // window left as it is.
        instance->setTodayHandler([] { return MakeTodaysWallpaperIfDue(); });
    }
    // Closing the main window ends the program, also when the timer of the unattended run closes it
    // while one of our dialogs is open over it: every event loop ends, the dialog's too. Qt alone would
    // only hide the window and go on with the dialog as the last window left.
    QObject::connect(MainForm, &TMainForm::closed, &app, [] { QCoreApplication::exit(MainForm->exitCode()); });
    // The window places itself in the middle of the screen when shown.
    mainWindow->show();
    const int exitCode = app.exec();
    DestroyWindows();
    // The socket goes while the application object still exists; the lock with it.
    instance.reset();
    return exitCode;
}
