// The application shell's small rules: which platform plugin to ask for, how the first argument is
// read, and the dispatch guard.

#include "platform/qt/application.h"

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

#include "platform/error.h"
#include "platform/qt/message_box.h"
#include "tests/qt/qt_app_for_tests.h"

namespace rimok {
namespace {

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

INSTANTIATE_TEST_SUITE_P(
    Cases, Platform,
    ::testing::Values(Session{"WaylandWithXWayland", "", "wayland", "wayland-0", ":0", "xcb"},
                      Session{"WaylandDisplayWithoutSessionType", "", "", "wayland-0", ":1", "xcb"},
                      Session{"WaylandWithoutXWayland", "", "wayland", "wayland-0", "", ""},
                      Session{"TheUsersChoiceWins", "wayland", "wayland", "wayland-0", ":0", ""},
                      Session{"PlainX11", "", "x11", "", ":0", ""},
                      Session{"NoDisplayAtAll", "", "", "", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct CommandLine {
    const char* name;
    QStringList arguments;  // after the program's own name
    bool unattended;
};
void PrintTo(const CommandLine& c, std::ostream* os) {
    *os << c.name;
}

class FirstArgumentTable : public ::testing::TestWithParam<CommandLine> {};

TEST_P(FirstArgumentTable, SelectsTheRun) {
    const QStringList arguments = QStringList{QStringLiteral("/opt/rimok/rimok")} + GetParam().arguments;
    EXPECT_EQ(SelectsUnattendedRun(FirstArgument(arguments)), GetParam().unattended)
        << "first argument: '" << FirstArgument(arguments).toStdString() << "'";
}

QStringList args(std::initializer_list<const char*> list) {
    QStringList result;
    for (const char* a : list) {
        result << QString::fromUtf8(a);
    }
    return result;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FirstArgumentTable,
    ::testing::Values(
        CommandLine{"None", {}, false},
        // Every non-empty piece of "-e-E" selects it; case matters.
        CommandLine{"Dash", args({"-"}), true}, CommandLine{"e", args({"e"}), true},
        CommandLine{"E", args({"E"}), true}, CommandLine{"DashE", args({"-e"}), true},
        CommandLine{"eDash", args({"e-"}), true}, CommandLine{"DashUpperE", args({"-E"}), true},
        CommandLine{"DashEDash", args({"-e-"}), true}, CommandLine{"eDashE", args({"e-E"}), true},
        CommandLine{"Whole", args({"-e-E"}), true}, CommandLine{"OtherLetter", args({"-x"}), false},
        CommandLine{"Slash", args({"/e"}), false}, CommandLine{"DoubleE", args({"-ee"}), false},
        CommandLine{"UpperEDash", args({"E-"}), false}, CommandLine{"WithDigit", args({"-e1"}), false},
        CommandLine{"Longer", args({"-e-E-"}), false},
        // Only the first argument counts.
        CommandLine{"SecondOnly", args({"x", "-e"}), false},
        CommandLine{"FirstOfTwo", args({"-e", "x"}), true},
        // Blanks and control characters separate arguments; there is no quoting.
        CommandLine{"BlankInside", args({"-e x"}), true}, CommandLine{"TabInside", args({"x\t-e"}), false},
        CommandLine{"LeadingBlanks", args({"  -E"}), true}, CommandLine{"EmptyThenE", args({"", "-e"}), true},
        CommandLine{"Quoted", args({"\"-e\""}), false}),
    [](const auto& info) { return std::string(info.param.name); });

// Captures the modal box that appears while `action` runs, then presses its OK button.
struct SeenBox {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    QRect frame;
};

std::optional<SeenBox> boxShownBy(const std::function<void()>& action) {
    std::optional<SeenBox> seen;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || seen) {
            return;
        }
        seen = SeenBox{box->windowTitle(), box->text(), box->icon(), static_cast<int>(box->buttons().size()),
                       box->frameGeometry()};
        box->button(QMessageBox::Ok)->click();
    });
    poll.start();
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
        EXPECT_LE((frame.center() - centre).manhattanLength(), 2)
            << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    }
};

TEST_F(Boxes, AHandlersExceptionBecomesTheErrorBoxAndTheLoopGoesOn) {
    Thrower thrower;
    const auto seen = boxShownBy([&] {
        QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
        QCoreApplication::processEvents();
    });
    ASSERT_TRUE(seen) << "no error box";
    EXPECT_EQ(seen->title, QStringLiteral("RIMOK"));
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
    const auto seen = boxShownBy([&] { ok = Guarded([] { throw std::runtime_error("x"); }); });
    EXPECT_FALSE(ok);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->text, QStringLiteral("x。"));
    EXPECT_TRUE(Guarded([] {}));
}

}  // namespace
}  // namespace rimok
