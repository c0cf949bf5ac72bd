// SPDX-License-Identifier: MIT
#include "tests/ui/ui_test_support.h"

#include <QDialog>

#include "adapters/qt/fonts.h"
#include "adapters/qt/qt_canvas.h"
#include "adapters/qt/qt_picture_reader.h"
#include "core/settings/settings.h"
#include "core/settings/starting_settings.h"
#include "ui/application.h"
#include "ui/holday_dlg.h"
#include "ui/info_dlg.h"
#include "ui/main_form.h"

namespace rimok {

namespace {

// One application object for the whole test program, with the dispatch guard of the real one.
class ApplicationEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        // QApplication keeps a reference to argc and uses argv for its whole life, so these are
        // static, not locals that end with this call.
        static int argc = 1;
        static char name[] = "ui_tests";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<RimokApplication>(argc, argv);
        // The faces the windows ask for, mapped as the program maps them at start.
        installFontSubstitutions();
    }
    void TearDown() override { app_.reset(); }

  private:
    std::unique_ptr<RimokApplication> app_;
};

// Registered during static initialisation, before the tests run. Googletest takes ownership and
// deletes the object; the application itself is made only in SetUp.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

}  // namespace

void WindowsTest::SetUp() {
    ASSERT_TRUE(dir_.isValid());
    restartWith(dir_.filePath(QStringLiteral("RIMOK.INI")).toStdString());
}

void WindowsTest::TearDown() {
    destroyWindows();
}

std::string WindowsTest::iniPath() const {
    return iniPath_;
}

// The old windows go first and the new ones come after StartProgram. Date, screen and installer
// come from the fixture's fields, so a test sets today_ or screen_ before calling this. The world
// points at screen_ and installer_, which live as long as the fixture.
void WindowsTest::restartWith(const std::string& iniPath) {
    destroyWindows();
    iniPath_ = iniPath;
    World world;
    world.today = today_;
    world.programPath = dir_.filePath(QStringLiteral("rimok")).toStdString();
    world.iniOverride = iniPath;
    world.configHome = dir_.path().toStdString();
    world.screen = &screen_;
    world.installer = &installer_;
    world.canvasFor = qtCanvasFactory(screen_.pixelsPerInch());
    static const QtPictureReader pictureReader;
    world.pictureReader = &pictureReader;
    installer_.installed.clear();
    StartProgram(world);
    createWindows();
}

// The dialogs are given MainForm, so the main window has to be made first.
void WindowsTest::createWindows() {
    new TMainForm;
    new TInfoDlg(MainForm);
    new THoldayDlg(MainForm);
}

void WindowsTest::destroyWindows() {
    delete MainForm;  // the dialogs with it
}

// A modal dialog's own event loop blocks the handler that opened it but still delivers timer
// events, so the 20 ms poll can act from inside it.
ModalWatcher::ModalWatcher(Action act) : act_(std::move(act)) {
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        QWidget* modal = QApplication::activeModalWidget();
        // A window that stays open is met again at every tick; comparing it with current_ records
        // it and acts on it only once.
        if (!modal || modal == current_ || !modal->isVisible()) {
            return;
        }
        current_ = modal;
        SeenModal seen{modal->windowTitle(), QString(), false, modal->metaObject()->className()};
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            seen.text = box->text();
            seen.isMessageBox = true;
        }
        // Title, text and class name are copied and stored before the action runs, since closing
        // may destroy the window. In that case the QPointer current_ turns null by itself.
        seen_.push_back(seen);
        act_(modal);
        // The same dialog object may open again later; once closed it counts as new.
        if (current_ && !current_->isVisible()) {
            current_ = nullptr;
        }
    });
    timer_.start();
}

ModalWatcher::~ModalWatcher() {
    timer_.stop();
}

std::vector<QString> ModalWatcher::messages() const {
    std::vector<QString> texts;
    for (const SeenModal& s : seen_) {
        if (s.isMessageBox) {
            texts.push_back(s.text);
        }
    }
    return texts;
}

void ModalWatcher::closeModal(QWidget* window) {
    if (auto* dialog = qobject_cast<QDialog*>(window)) {
        // A message box is a QDialog and ends here too: reject() works even when it has no escape
        // button, where close() would be ignored.
        dialog->reject();
    } else {
        window->close();
    }
}

}  // namespace rimok
