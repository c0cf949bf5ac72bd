// SPDX-License-Identifier: MIT
// The application shell: which platform plugin to ask for, the two boxes and the dispatch guard.

#include "ui/application.h"
#include "adapters/qt/platform_choice.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <new>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>

#include "base/bmp.h"
#include "base/error.h"
#include "tests/support/qt_app_for_tests.h"
#include "ui/message_box.h"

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

// What the process writes to its standard error while `action` runs, through a real file.
std::string stderrOf(const std::function<void()>& action) {
    std::fflush(stderr);
    std::FILE* capture = std::tmpfile();
    const int saved = ::dup(2);
    ::dup2(::fileno(capture), 2);
    action();
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    std::string text;
    std::rewind(capture);
    for (int c; (c = std::fgetc(capture)) != EOF;) {
        text += static_cast<char>(c);
    }
    std::fclose(capture);
    return text;
}

// A refused picture: the box gives the user's message only, stderr the reason first and then the
// message, for whoever reads the terminal or the session's log.
TEST_F(Boxes, ARefusalsReasonGoesToStderrOnly) {
    const std::string fixture = std::string(RIMOK_FIXTURES_DIR) + "/malformed/header-size-20.bmp";
    std::optional<SeenBox> seen;
    const std::string err =
        stderrOf([&] { seen = boxShownBy([&] { Guarded([&] { loadBmpFile(fixture, fixture); }); }); });
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->text, QStringLiteral("ビットマップイメージが不正です。"));
    // Qt's own notes may follow.
    const std::string expected =
        "rimok: header size 20 not supported\nrimok: ビットマップイメージが不正です\n";
    EXPECT_EQ(err.substr(0, expected.size()), expected) << err;
}

// A failed allocation (a picture too large for the memory there is, say) reads as the user's message;
// the library's name for it goes to stderr as the reason.
TEST_F(Boxes, AnAllocationFailureIsShownInTheUsersWords) {
    std::optional<SeenBox> seen;
    const std::string err =
        stderrOf([&] { seen = boxShownBy([] { Guarded([] { throw std::bad_alloc(); }); }); });
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->text, QStringLiteral("メモリが足りません。"));
    const std::string expected = "rimok: std::bad_alloc\nrimok: メモリが足りません\n";
    EXPECT_EQ(err.substr(0, expected.size()), expected) << err;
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
