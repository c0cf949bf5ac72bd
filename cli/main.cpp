// rimok-render: the picture the make button would make right after start, without a window, without
// touching the settings file and, unless asked, without touching the desktop.

#include <QGuiApplication>
#include <QtGlobal>

#include <cstdint>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "adapters/desktop/desktop.h"
#include "adapters/qt/fonts.h"
#include "adapters/qt/platform_choice.h"
#include "adapters/qt/qt_canvas.h"
#include "adapters/qt/qt_screen.h"
#include "base/error.h"
#include "base/messages.h"
#include "cli/diagnostics.h"
#include "cli/recording_canvas.h"
#include "cli/render_options.h"
#include "cli/settings_dump.h"
#include "core/maker/drawing_surface.h"
#include "core/maker/make_wallpaper.h"
#include "core/settings/main_form_controls.h"
#include "core/settings/settings.h"
#include "core/settings/settings_file.h"
#include "core/state/world.h"

namespace rimok {

namespace {

constexpr char kVersion[] = RIMOK_VERSION;
constexpr int kHeadlessPixelsPerInch = 96;

// Without a display the strip is placed for a screen as large as the base picture, whose size is
// known only once the picture is loaded; the strip asks for the size after that.
class BasePictureScreen : public Screen {
  public:
    int width() const override { return WorkingPicture().width; }
    int height() const override { return WorkingPicture().height; }
    int pixelsPerInch() const override { return kHeadlessPixelsPerInch; }
};

// A maker for scripts and machines without a desktop: it must start where no display is at all.
// With one, it reads the screen through the same platform as the program's window would.
void choosePlatform() {
    const QByteArray qpaPlatform = qgetenv("QT_QPA_PLATFORM");
    const QByteArray waylandDisplay = qgetenv("WAYLAND_DISPLAY");
    const QByteArray display = qgetenv("DISPLAY");
    QByteArray platform =
        PlatformForSession(qpaPlatform, qgetenv("XDG_SESSION_TYPE"), waylandDisplay, display);
    if (qpaPlatform.isEmpty() && waylandDisplay.isEmpty() && display.isEmpty()) {
        platform = "offscreen";
    }
    if (!platform.isEmpty()) {
        qputenv("QT_QPA_PLATFORM", platform);
    }
}

// stderr carries the error message and nothing else; Qt's own notes (a missing runtime folder on a
// bare machine, say) would get in the way of scripts that read it.
void keepQtQuiet(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        reportOnStderr(message.toStdString());
    }
}

// The main window's scroll bars write a stored value above their maximum back as the maximum when
// they first show it; a negative value does not move a bar, so it stays.
void applyWindowLimits() {
    Settings.XSpace = std::min(Settings.XSpace, kMaxXSpace);
    Settings.YSpace = std::min(Settings.YSpace, kMaxYSpace);
    Settings.DayClar = std::min(Settings.DayClar, kMaxDayClar);
}

// The sizes the strip's layout starts from, measured in the drawing font, then each day as drawn.
void printLayout(RecordingCanvas& canvas, const Screen& screen) {
    std::cout << "screen=" << screen.width() << 'x' << screen.height()
              << " halfwidth=" << canvas.textWidth("29") / 2 << " halfheight=" << canvas.textHeight("9") / 2
              << " height=" << canvas.textHeight("9") << '\n';
    for (const DrawnText& day : canvas.drawn()) {
        std::cout << "day=" << day.text << " x=" << day.x << " y=" << day.y << " width=" << day.width
                  << " colour=" << toUtf8(ColorToString(day.colour)) << '\n';
    }
    std::cout.flush();
}

void install(const std::string& path, const std::string& shownPath) {
    const std::unique_ptr<WallpaperInstaller> installer = installerForThisSession();
    const InstallResult result = installer->installWallpaper(std::filesystem::absolute(path).string());
    if (!result.applied()) {
        reportOnStderr("the picture is saved as " + shownPath +
                       ", but cannot be installed: " + result.reason);
        fail(msg::kCannotInstall, shownPath);
    }
}

int render(const RenderOptions& options) {
    const bool hasDisplay =
        QGuiApplication::platformName() != QStringLiteral("offscreen") && QGuiApplication::primaryScreen();
    std::unique_ptr<Screen> display;
    if (hasDisplay) {
        display = std::make_unique<QtScreen>();
    }
    const int ppi = display ? display->pixelsPerInch() : kHeadlessPixelsPerInch;
    std::unique_ptr<Screen> screen;
    if (options.screen) {
        screen = std::make_unique<FixedScreen>(options.screen->width, options.screen->height, ppi);
    } else if (display) {
        screen = std::move(display);
    } else {
        screen = std::make_unique<BasePictureScreen>();
    }

    HeadlessControls controls;
    RecordingCanvas* recorder = nullptr;
    World world = worldFromEnvironment();
    if (options.date) {
        world.today = *options.date;
    }
    if (options.ini) {
        world.iniOverride = *options.ini;
    }
    world.screen = screen.get();
    world.controls = &controls;
    world.canvasFor = [&options, &recorder, drawing = qtCanvasFactory(ppi)](Picture& picture) {
        std::unique_ptr<Canvas> canvas = drawing(picture);
        if (options.printLayout) {
            auto recording = std::make_unique<RecordingCanvas>(std::move(canvas));
            recorder = recording.get();
            canvas = std::move(recording);
        }
        return canvas;
    };
    StartUp(std::move(world));

    InitDefaults();
    if (IniFileExists()) {
        LoadSettings();
    }
    applyWindowLimits();
    if (options.base) {
        Settings.OrgPath = StorablePath(*options.base);
    }
    if (options.printSettings) {
        printSettings(std::cout);
        return 0;
    }
    if (options.printHolidays) {
        printHolidays(std::cout);
        return 0;
    }

    std::string outPath, shownOutPath;
    if (options.out) {
        outPath = shownOutPath = *options.out;
    } else {
        const Text wallpaper = WallpaperPath();
        outPath = diskPath(wallpaper);
        shownOutPath = toUtf8(wallpaper);
    }
    // The days drawn before a failure are printed too; the drawing surface goes before the
    // application does, as its font cannot outlive it.
    const auto finish = [&] {
        if (recorder) {
            printLayout(*recorder, *screen);
        }
        SetDrawingSurface(nullptr);
    };
    try {
        MakePicture(outPath, shownOutPath);
    } catch (...) {
        finish();
        throw;
    }
    finish();
    if (options.install) {
        install(outPath, shownOutPath);
    }
    return 0;
}

}  // namespace

}  // namespace rimok

int main(int argc, char** argv) {
    using namespace rimok;
    RenderOptions options;
    try {
        options = parseRenderOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UsageError& e) {
        reportOnStderr(e.what());
        reportOnStderr(kRenderUsage);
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

    choosePlatform();
    qInstallMessageHandler(keepQtQuiet);
    installFontSubstitutions();
    // Only the program's name: the arguments are ours, and Qt must not take a file named "-reverse"
    // for one of its own options.
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    try {
        return render(options);
    } catch (const std::exception& e) {
        reportOnStderr(std::string(e.what()) + "。");
    } catch (...) {
        reportOnStderr("unknown error。");
    }
    return 1;
}
