// The application shell: which platform plugin to ask for, the two boxes and the dispatch guard.

#include "ui/application.h"
#include "adapters/qt/platform_choice.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>

#include "base/error.h"
#include "tests/qt/qt_app_for_tests.h"
#include "ui/message_box.h"

namespace rimok {
namespace {

// Checks the choice of platform plugin against a table of session environments, then drives real
// message boxes and reads back what they showed. The box tests share one path: boxShownBy runs an
// action that blocks in a modal box, a timer firing inside that box's own event loop copies the
// box and clicks OK, and the action then returns. They need the application object to be a
// RimokApplication, which the fixture checks before each of them.
struct Session {
    const char* name;
    QByteArray qpaPlatform, sessionType, waylandDisplay, display;
    QByteArray expected;
};
void PrintTo(const Session& c, std::ostream* os) {
    *os << c.name;
}

class Platform : public ::testing::TestWithParam<Session> {};

TEST_P(Platform, IsChosenForTheSession) {
    const Session& s = GetParam();
    EXPECT_EQ(PlatformForSession(s.qpaPlatform, s.sessionType, s.waylandDisplay, s.display), s.expected);
}

// Among these cases xcb is expected only when both a Wayland and an X display are set and the
// first field, the user's own choice, is empty; the others expect an empty answer.
INSTANTIATE_TEST_SUITE_P(
    Cases, Platform,
    ::testing::Values(Session{"WaylandWithXWayland", "", "wayland", "wayland-0", ":0", "xcb"},
                      Session{"WaylandDisplayWithoutSessionType", "", "", "wayland-0", ":1", "xcb"},
                      Session{"WaylandWithoutXWayland", "", "wayland", "wayland-0", "", ""},
                      Session{"TheUsersChoiceWins", "wayland", "wayland", "wayland-0", ":0", ""},
                      Session{"PlainX11", "", "x11", "", ":0", ""},
                      Session{"NoDisplayAtAll", "", "", "", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Captures the modal box that appears while `action` runs, then presses its OK button.
struct SeenBox {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    QRect frame;
};

// Returns an empty optional when no message box was seen, so callers test the result before
// reading it.
std::optional<SeenBox> boxShownBy(const std::function<void()>& action) {
    std::optional<SeenBox> seen;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // The first box wins: once seen is filled, a later box is neither recorded nor clicked,
        // and waits for the timeout below.
        if (!box || !box->isVisible() || seen) {
            return;
        }
        // Copied before the click, because the click ends the dialog and the box may not outlive
        // it.
        seen = SeenBox{box->windowTitle(), box->text(), box->icon(), static_cast<int>(box->buttons().size()),
                       box->frameGeometry()};
        box->button(QMessageBox::Ok)->click();
    });
    poll.start();
    // Captures nothing, since it can fire after this function has returned and its locals are
    // gone.
    QTimer::singleShot(5000, [] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            w->close();  // never hang the test program
        }
    });
    action();
    return seen;
}

class Thrower : public QObject {
  public:
    int handled = 0;

  protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User) {
            // Counted before the throw, so an event that ends in an exception still counts.
            ++handled;
            throw RimokError("ファイル /nowhere/SEA.BMP は開けません");
        }
        return QObject::event(e);
    }
};

class Boxes : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!dynamic_cast<RimokApplication*>(testing::ensureApplication())) {
            GTEST_SKIP() << "another test made its own application object first";
        }
    }
    static void expectCentred(const QRect& frame) {
        const QPoint centre = QGuiApplication::primaryScreen()->geometry().center();
        // Two pixels in total leave room for integer rounding: a centre off by (1, 1) passes, one
        // off by (2, 1) gives 3 and fails.
        EXPECT_LE((frame.center() - centre).manhattanLength(), 2)
            << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    }
};

TEST_F(Boxes, AHandlersExceptionBecomesTheErrorBoxAndTheLoopGoesOn) {
    Thrower thrower;
    const auto seen = boxShownBy([&] {
        QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
        // Delivers the posted event; the error box opens and is dismissed inside this call.
        QCoreApplication::processEvents();
    });
    ASSERT_TRUE(seen) << "no error box";
    EXPECT_EQ(seen->title, QStringLiteral("RIMOK"));
    // The thrown message has no full stop; the box adds the closing 。.
    EXPECT_EQ(seen->text, QStringLiteral("ファイル /nowhere/SEA.BMP は開けません。"));
    EXPECT_EQ(seen->icon, QMessageBox::Critical);
    EXPECT_EQ(seen->buttons, 1);
    expectCentred(seen->frame);

    // The guard returned normally: the next event is handled as usual.
    const auto again = boxShownBy([&] {
        QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
        QCoreApplication::processEvents();
    });
    EXPECT_TRUE(again);
    EXPECT_EQ(thrower.handled, 2);
}

TEST_F(Boxes, TheMessageDialogHasNoIconAndTheProgramsNameAsTitle) {
    const auto seen = boxShownBy([] { ShowMessage(QStringLiteral("指定された壁紙が見つかりません")); });
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->title, QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    EXPECT_EQ(seen->text, QStringLiteral("指定された壁紙が見つかりません"));
    EXPECT_EQ(seen->icon, QMessageBox::NoIcon);
    EXPECT_EQ(seen->buttons, 1);
    expectCentred(seen->frame);
}

TEST_F(Boxes, GuardedReportsAndSaysSo) {
    bool ok = true;
    // ok starts as true, so the false expected below can only come from Guarded.
    const auto seen = boxShownBy([&] { ok = Guarded([] { throw std::runtime_error("x"); }); });
    EXPECT_FALSE(ok);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->text, QStringLiteral("x。"));
    EXPECT_TRUE(Guarded([] {}));
}

}  // namespace
}  // namespace rimok
