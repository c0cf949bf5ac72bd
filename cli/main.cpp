// SPDX-License-Identifier: MIT
// rimok-render: the picture the make button would make right after start, without a window, without
// touching the settings file and, unless asked, without touching the desktop.

#include <QGuiApplication>
#include <QtGlobal>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "adapters/monitors/session_monitors.h"
#include "adapters/qt/fonts.h"
#include "adapters/qt/platform_choice.h"
#include "adapters/qt/qt_canvas.h"
#include "adapters/qt/qt_picture_reader.h"
#include "adapters/qt/qt_screen.h"
#include "base/diagnostics.h"
#include "base/error.h"
#include "base/messages.h"
#include "base/trace.h"
#include "cli/installer_program.h"
#include "cli/render_options.h"
#include "cli/settings_dump.h"
#include "core/maker/layout_recorder.h"
#include "core/maker/make_wallpaper.h"
#include "core/maker/monitor_pictures.h"
#include "core/maker/prepared_canvas.h"
#include "core/maker/strip_monitor.h"
#include "core/settings/settings.h"
#include "core/settings/settings_file.h"
#include "core/settings/starting_settings.h"
#include "core/state/world.h"

namespace rimok {

namespace {

constexpr char kVersion[] = RIMOK_VERSION;
constexpr int kHeadlessPixelsPerInch = 96;

// A maker for scripts and machines without a desktop: it must start where no display is at all, and
// a screen size given on the command line leaves nothing to ask a display for. Otherwise it reads
// the screen through the same platform as the program's window would.
void choosePlatform(bool screenGiven) {
    const QByteArray qpaPlatform = qgetenv("QT_QPA_PLATFORM");
    const QByteArray waylandDisplay = qgetenv("WAYLAND_DISPLAY");
    const QByteArray display = qgetenv("DISPLAY");
    QByteArray platform =
        PlatformForSession(qpaPlatform, qgetenv("XDG_SESSION_TYPE"), waylandDisplay, display);
    if (screenGiven || (qpaPlatform.isEmpty() && waylandDisplay.isEmpty() && display.isEmpty())) {
        platform = "offscreen";
    }
    if (!platform.isEmpty()) {
        qputenv("QT_QPA_PLATFORM", platform);
    }
}

// stderr carries the error message and nothing else; Qt's own notes (a missing runtime folder on a
// bare machine, say) would get in the way of scripts that read it.
// Qt's fatal message is the display or platform plugin that could not be had; Qt would then abort,
// which reads as a crash, with advice to reinstall that would not help. The warning just before it
// says which display or plugin failed.
void keepQtQuiet(QtMsgType type, const QMessageLogContext&, const QString& message) {
    static std::string lastWarning;
    if (type == QtWarningMsg) {
        lastWarning = message.toStdString();
    }
    if (type == QtCriticalMsg) {
        NoteOnStderr(message.toStdString());
    }
    if (type == QtFatalMsg) {
        if (!lastWarning.empty()) {
            NoteOnStderr(lastWarning);
        }
        NoteOnStderr("cannot open the display to read the screen's size from (QT_QPA_PLATFORM=" +
                       qgetenv("QT_QPA_PLATFORM").toStdString() + " WAYLAND_DISPLAY=" +
                       qgetenv("WAYLAND_DISPLAY").toStdString() + " DISPLAY=" + qgetenv("DISPLAY").toStdString() +
                       "); --screen WIDTHxHEIGHT makes the picture without one");
        std::fflush(nullptr);
        std::_Exit(1);
    }
}

// What the last canvas of a make drew, kept by the program: the canvases end with the make.
struct LayoutLog {
    bool canvasMade = false;
    std::vector<DrawnText> drawn;
};

// The sizes the strip's layout starts from, measured in the drawing font (on a canvas of its own over
// no picture, as the make's are gone), and the base picture's size before and after it was fitted to
// the screen; then each day as drawn; then the monitors the display server reported, the strip's
// marked.
void printLayout(const LayoutLog& log, const MakeSizes& sizes, const CanvasFactory& drawing,
                 const Monitors& monitors, const Monitor* strip) {
    Picture nothing;
    const std::unique_ptr<Canvas> canvas = drawing(nothing);
    SetUpForStrip(*canvas);
    std::cout << "screen=" << sizes.screen.width << 'x' << sizes.screen.height
              << " halfwidth=" << canvas->textWidth("29") / 2 << " halfheight=" << canvas->textHeight("9") / 2
              << " height=" << canvas->textHeight("9") << " picture=" << sizes.base.width << 'x'
              << sizes.base.height << " fitted=" << sizes.made.width << 'x' << sizes.made.height << '\n';
    for (const DrawnText& day : log.drawn) {
        std::cout << "day=" << day.text << " x=" << day.x << " y=" << day.y << " width=" << day.width
                  << " colour=" << toUtf8(ColorToString(day.colour)) << '\n';
    }
    for (const Monitor& monitor : monitors) {
        std::cout << "monitor=" << (monitor.name.empty() ? "-" : monitor.name) << " x=" << monitor.x
                  << " y=" << monitor.y << " size=" << monitor.width << 'x' << monitor.height
                  << " scale=" << monitor.scale << " primary=" << monitor.primary
                  << " strip=" << (&monitor == strip) << '\n';
    }
    std::cout.flush();
}

std::string monitorNames(const Monitors& monitors) {
    std::string names;
    for (const Monitor& monitor : monitors) {
        names += (names.empty() ? "" : ", ") + (monitor.name.empty() ? std::string("-") : monitor.name);
    }
    return names.empty() ? "none (no display server told of any)" : names;
}

// --screen is one screen of that size at the usual 96 pixels per inch, whatever is attached; else the
// strip's monitor as the settings file's MONITOR or --monitor names it, or Qt's primary screen.
// Without a display there is no screen: the wallpaper is made at the base picture's own size.
std::unique_ptr<Screen> screenFor(const RenderOptions& options, const Monitors& monitors) {
    const bool hasDisplay =
        QGuiApplication::platformName() != QStringLiteral("offscreen") && QGuiApplication::primaryScreen();
    if (options.screen) {
        return std::make_unique<FixedScreen>(options.screen->width, options.screen->height,
                                             kHeadlessPixelsPerInch);
    }
    if (!monitors.empty()) {
        return std::make_unique<StripMonitorScreen>();
    }
    if (hasDisplay) {
        return std::make_unique<QtScreen>();
    }
    return nullptr;
}

// The world of a run of the program, with --date and --ini in the clock's and the environment's place.
World worldFor(const RenderOptions& options) {
    World world = worldFromEnvironment();
    if (options.date) {
        world.today = *options.date;
    }
    if (options.ini) {
        world.iniOverride = *options.ini;
    }
    return world;
}

// The canvases draw with `drawing`; for --print-layout each also writes into `log`.
CanvasFactory canvasesFor(const RenderOptions& options, LayoutLog& log, const CanvasFactory& drawing) {
    return [&options, &log, &drawing](Picture& picture) {
        std::unique_ptr<Canvas> canvas = drawing(picture);
        if (options.printLayout) {
            log.canvasMade = true;
            log.drawn.clear();
            canvas = std::make_unique<LayoutRecorder>(std::move(canvas), log.drawn);
        }
        return canvas;
    };
}

// MakePicture, then the layout for --print-layout: the days drawn before a failure are printed too.
SavedPicture makeTellingLayout(const std::optional<std::string>& out, const LayoutLog& log,
                               const CanvasFactory& drawing) {
    MakeSizes sizes;
    const auto tell = [&] {
        if (log.canvasMade) {
            printLayout(log, sizes, drawing, TheWorld().monitors, TheStripMonitor());
        }
    };
    SavedPicture saved;
    try {
        saved = MakePicture(out, sizes);
    } catch (...) {
        tell();
        throw;
    }
    tell();
    return saved;
}

int render(const RenderOptions& options) {
    // --screen places the strip whatever monitors are attached.
    Monitors monitors;
    if (!options.screen) {
        monitors = monitorsOfThisSession();
    }
    if (const Monitor* named = StripMonitor(monitors, options.monitor.value_or(""));
        options.monitor && (!named || named->name != *options.monitor)) {
        NoteOnStderr("no monitor " + *options.monitor + " here; the monitors: " + monitorNames(monitors));
        return 1;
    }
    const std::unique_ptr<Screen> screen = screenFor(options, monitors);
    LayoutLog log;
    // The pixels per inch once the settings have chosen the strip's monitor.
    const CanvasFactory drawing = [shown = screen.get()](Picture& picture) {
        return qtCanvasFactory(shown ? shown->pixelsPerInch() : kHeadlessPixelsPerInch)(picture);
    };
    World world = worldFor(options);
    const QtPictureReader pictureReader;
    world.monitors = monitors;
    world.screen = screen.get();
    world.pictureReader = &pictureReader;
    world.canvasFor = canvasesFor(options, log, drawing);
    StartProgram(std::move(world));
    if (options.base) {
        Settings.OrgPath = StorablePath(*options.base);
    }
    if (options.monitor) {
        Settings.Monitor = Text(*options.monitor);
    }
    if (options.printSettings) {
        printSettings(std::cout);
        return 0;
    }
    if (options.printHolidays) {
        printHolidays(std::cout);
        return 0;
    }

    const SavedPicture saved = makeTellingLayout(options.out, log, drawing);
    if (options.install) {
        std::cout.flush();
        std::fflush(nullptr);
        // Several monitors: every other one gets the base picture fitted to it.
        execInstaller(saved.path, saved.shownPath,
                      MonitorPictureArguments(MakeMonitorPictures(std::filesystem::absolute(saved.path))));
    }
    return 0;
}

// render's exit status; a failure is 1, its reason and its message on stderr.
int renderReportingFailure(const RenderOptions& options) {
    try {
        return render(options);
    } catch (const std::exception& e) {
        if (const std::string_view reason = reasonOf(e); !reason.empty()) {
            NoteOnStderr(reason);
        }
        NoteOnStderr(messageOf(e) + "。");
    } catch (...) {
        NoteOnStderr("unknown error。");
    }
    return 1;
}

}  // namespace

}  // namespace rimok

int main(int argc, char** argv) {
    using namespace rimok;
    setDiagnosticsName("rimok-render");
    traceStage("main");
    RenderOptions options;
    try {
        options = parseRenderOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UsageError& e) {
        NoteOnStderr(e.what());
        NoteOnStderr(kRenderUsage);
        return 2;
    }
    if (options.help) {
        std::cout << kRenderUsage << '\n' << kRenderHelp;
        return 0;
    }
    if (options.version) {
        std::cout << "rimok-render " << kVersion << '\n';
        return 0;
    }

    std::jthread fontconfig = startLoadingFontconfig();
    choosePlatform(options.screen.has_value());
    qInstallMessageHandler(keepQtQuiet);
    installFontSubstitutions();
    // Only the program's name: the arguments are ours, and Qt must not take a file named "-reverse"
    // for one of its own options.
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    traceStage("qt-started");
    fontconfig.join();
    traceStage("fontconfig-loaded");
    const int status = renderReportingFailure(options);
    // The picture is saved and synced, and what was printed goes out now; freeing the fonts, the
    // picture and the application would only cost time at the end of every run.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    traceStage("exit");
    std::_Exit(status);
}
