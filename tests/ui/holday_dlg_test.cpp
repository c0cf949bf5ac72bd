// SPDX-License-Identifier: MIT
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <fstream>
#include <optional>

#include "base/messages.h"
#include "core/settings/settings.h"
#include "core/settings/settings_file.h"
#include "tests/support/printable.h"
#include "tests/ui/ui_test_support.h"
#include "ui/holday_dlg.h"
#include "ui/main_form.h"

namespace rimok {
namespace {

QString utf8(const char* text) {
    return QString::fromUtf8(text);
}

class HoldayDlgTest : public WindowsTest {
  protected:
    void SetUp() override {
        WindowsTest::SetUp();
        AddHoliday[5] = "9";
        AddHoliday[6] = "21";
        HoldayDlg->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(HoldayDlg));
    }
    THoldayDlg& dlg() { return *HoldayDlg; }
    void clickMonth(int m) { QTest::mouseClick(dlg().MonthButtons[m], Qt::LeftButton); }
    void type(const char* text) {
        dlg().AddEdit->setFocus();
        QTest::keyClicks(dlg().AddEdit, QString::fromUtf8(text));
    }
    void pressOk() { QTest::mouseClick(dlg().OkBitBtn, Qt::LeftButton); }
    // Pressed and released: a button left down would turn the next test's clicks into drags.
    void rightClickAll() {
        QTest::mousePress(dlg().AllBitBtn, Qt::RightButton);
        QTest::mouseRelease(dlg().AllBitBtn, Qt::RightButton);
    }
    // The months whose buttons are down.
    std::vector<int> downMonths() {
        std::vector<int> down;
        for (int m = 1; m <= 12; ++m) {
            if (dlg().MonthButtons[m]->isChecked()) {
                down.push_back(m);
            }
        }
        return down;
    }
    // The value of `key` in the settings file, nullopt when the key is not there.
    std::optional<std::string> storedValue(const std::string& key) {
        std::ifstream in(iniPath());
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            if (line.starts_with(key + "=")) {
                return line.substr(key.size() + 1);
            }
        }
        return std::nullopt;
    }
};

TEST_F(HoldayDlgTest, HasItsTitleSizeButtonsAndFields) {
    EXPECT_EQ(dlg().windowTitle(), utf8("休日を追加設定する"));
    EXPECT_EQ(dlg().size(), QSize(457, 89));
    const char* captions[] = {"1月",  "２月", "３月", "４月", "５月", "６月",
                              "７月", "８月", "９月", "10月", "11月", "12月"};
    for (int m = 1; m <= 12; ++m) {
        EXPECT_EQ(dlg().MonthButtons[m]->text(), utf8(captions[m - 1]));
        EXPECT_EQ(dlg().MonthButtons[m]->geometry(), QRect(12 + 36 * (m - 1), 8, 37, 21));
    }
    EXPECT_TRUE(downMonths().empty());
    EXPECT_EQ(dlg().FixPanel->text(), "");
    EXPECT_EQ(dlg().AddEdit->text(), "");
}

TEST_F(HoldayDlgTest, MonthButtonShowsBothListsAndRaisesTheOtherMonth) {
    clickMonth(6);
    clickMonth(5);
    EXPECT_EQ(downMonths(), std::vector<int>{5});
    EXPECT_EQ(dlg().FixPanel->text(), "3 4 5 ");
    EXPECT_EQ(dlg().AddEdit->text(), "9");
    for (const int m : {6, 7, 8}) {
        clickMonth(m);
        EXPECT_EQ(dlg().FixPanel->text(), "") << m;
    }
}

// A user's sequence of steps: "m5" clicks the May button, "t6" types 6, "ok" presses OK.
struct Sequence {
    std::vector<std::string> steps;
    const char* may;   // AddHoliday[5] afterwards
    const char* june;  // AddHoliday[6] afterwards
    const char* edit;
    const char* fix;
    std::vector<int> down;
    friend void PrintTo(const Sequence& s, std::ostream* os) {
        for (const std::string& step : s.steps) {
            *os << (&step == s.steps.data() ? "" : " ");
            printQuoted(step, os);
        }
    }
};

class SequenceTest : public HoldayDlgTest, public ::testing::WithParamInterface<Sequence> {};

TEST_P(SequenceTest, LeavesTheListsFieldsAndButtons) {
    const Sequence& s = GetParam();
    for (const std::string& step : s.steps) {
        if (step == "ok") {
            pressOk();
        } else if (step[0] == 'm') {
            clickMonth(std::stoi(step.substr(1)));
        } else {
            type(step.c_str() + 1);
        }
    }
    EXPECT_EQ(AddHoliday[5], Text(s.may));
    EXPECT_EQ(AddHoliday[6], Text(s.june));
    EXPECT_EQ(dlg().AddEdit->text(), utf8(s.edit));
    EXPECT_EQ(dlg().FixPanel->text(), utf8(s.fix));
    EXPECT_EQ(downMonths(), s.down);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, SequenceTest,
    ::testing::Values(
        // Stored with OK, then shown again by the month's button.
        Sequence{{"m5", "t 6", "ok"}, "9 6", "21", "", "", {}},
        Sequence{{"m5", "t 6", "ok", "m5"}, "9 6", "21", "9 6", "3 4 5 ", {5}},
        // Typed for May, then June chosen: the typing is gone and June is stored back unchanged.
        Sequence{{"m5", "t 6", "m6", "ok"}, "9", "21", "", "", {}},
        // The down button clicked again comes up but still shows its lists; OK then stores nothing.
        Sequence{{"m5", "m5"}, "9", "21", "9", "3 4 5 ", {}},
        Sequence{{"m5", "m5", "t 7", "ok"}, "9", "21", "", "", {}},
        // No month chosen: the typing is dropped.
        Sequence{{"t7", "ok"}, "9", "21", "", "", {}},
        // What reads as numbers is stored as typed.
        Sequence{{"m6", "t 05 +7", "ok"}, "9", "21 05 +7", "", "", {}}));

// A list that would stop every make of its month is refused at OK with the error that make would
// give, in the error box; the old list, the month and the typing stay, to be put right.
TEST_F(HoldayDlgTest, AListAMakeWouldRefuseIsRefusedWithTheMakesError) {
    struct Refused {
        const char* typed;  // after June's "21"
        const char* piece;  // the one the make stops at
    };
    for (const Refused& c : {Refused{" x", "x"}, Refused{",", "21,"}, Refused{"  5", ""},
                             Refused{" ２５", "２５"}, Refused{" 5  ", ""}}) {
        clickMonth(6);
        // Typed as an input method would give it: Qt's key clicks know only ASCII.
        dlg().AddEdit->end(false);
        dlg().AddEdit->insert(utf8(c.typed));
        ModalWatcher watcher;
        pressOk();
        EXPECT_EQ(watcher.messages(),
                  std::vector<QString>{utf8("'") + utf8(c.piece) + utf8("' は整数ではありません。")})
            << c.typed;
        EXPECT_EQ(AddHoliday[6], Text("21")) << c.typed;
        EXPECT_EQ(dlg().AddEdit->text(), utf8("21") + utf8(c.typed)) << c.typed;
        EXPECT_EQ(downMonths(), std::vector<int>{6}) << c.typed;
        clickMonth(6);  // raised again, for the next case
    }
}

TEST_F(HoldayDlgTest, LeftClickOnAllOnlyExplains) {
    clickMonth(5);
    ModalWatcher watcher;
    QTest::mouseClick(dlg().AllBitBtn, Qt::LeftButton);
    EXPECT_EQ(watcher.messages(), std::vector<QString>{utf8(msg::kAllRightClick)});
    EXPECT_EQ(AddHoliday[5], Text("9"));
    EXPECT_EQ(dlg().AddEdit->text(), "9");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(iniPath())));
}

TEST_F(HoldayDlgTest, RightClickOnAllClearsSavesAndTells) {
    clickMonth(5);
    ModalWatcher watcher;
    rightClickAll();
    EXPECT_EQ(watcher.messages(), std::vector<QString>{utf8(msg::kAllCleared)});
    for (int m = 1; m <= 12; ++m) {
        EXPECT_TRUE(AddHoliday[m].empty()) << m;
    }
    EXPECT_EQ(dlg().AddEdit->text(), "");
    // The month and the fixed list stay.
    EXPECT_EQ(downMonths(), std::vector<int>{5});
    EXPECT_EQ(dlg().FixPanel->text(), "3 4 5 ");
    ASSERT_TRUE(QFile::exists(QString::fromStdString(iniPath())));
    for (const char* key : {"HOLDY01", "HOLDY05", "HOLDY06", "HOLDY12"}) {
        EXPECT_EQ(storedValue(key), "") << key;
    }
    // As after a wallpaper run: today's date is recorded.
    EXPECT_EQ(storedValue("MAKDATE"), "96/05/15");
}

TEST_F(HoldayDlgTest, FailedSaveShowsTheErrorBoxAndNotTheMessage) {
    // A settings file below a plain file cannot be made, whoever runs the test.
    const QString blocker = dir_.filePath("plain");
    std::ofstream(blocker.toStdString()) << "x";
    restartWith((blocker + "/RIMOK.INI").toStdString());
    ASSERT_THROW(SaveSettings(), std::exception);
    HoldayDlg->show();
    AddHoliday[3] = "1";
    ModalWatcher watcher;
    rightClickAll();
    ASSERT_EQ(watcher.seen().size(), 1u);
    EXPECT_EQ(watcher.seen()[0].title, "RIMOK");
    EXPECT_TRUE(watcher.seen()[0].text.endsWith(utf8("。")));
    EXPECT_TRUE(AddHoliday[3].empty());
}

TEST_F(HoldayDlgTest, ReopenedDialogShowsWhatWasLeft) {
    HoldayDlg->hide();
    int opening = 0;
    ModalWatcher watcher([&](QWidget* w) {
        ASSERT_EQ(w, HoldayDlg);
        EXPECT_EQ(w->pos(), QPoint(313, 210));
        if (opening++ == 0) {
            clickMonth(3);
            type(" 21");
        } else {
            EXPECT_EQ(downMonths(), std::vector<int>{3});
            EXPECT_EQ(dlg().FixPanel->text(), "20 ");
            EXPECT_EQ(dlg().AddEdit->text(), " 21");
        }
        // Enter and Escape do not close it; the CLOSE button does.
        QTest::keyClick(dlg().AddEdit, Qt::Key_Escape);
        QTest::keyClick(dlg().AddEdit, Qt::Key_Return);
        EXPECT_TRUE(w->isVisible());
        QTest::mouseClick(dlg().CloseBitBtn, Qt::LeftButton);
    });
    MainForm->show();
    QTest::mouseClick(MainForm->HoldaySpeedButton, Qt::LeftButton);
    QTest::mouseClick(MainForm->HoldaySpeedButton, Qt::LeftButton);
    EXPECT_EQ(opening, 2);
    EXPECT_TRUE(AddHoliday[3].empty());  // closing stores nothing
}

// The national holidays' check box, on 20 September 2026: 21 to 23 are days off, the 15th no more.
class NationalHolidayBoxTest : public HoldayDlgTest {
  protected:
    NationalHolidayBoxTest() { today_ = {2026, 9, 20}; }
    QCheckBox& box() { return *dlg().NatHoldyCheckBox; }
    void tick() { QTest::mouseClick(&box(), Qt::LeftButton); }
    // The next start: the windows made anew over the same settings file.
    void restart() {
        restartWith(iniPath());
        HoldayDlg->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(HoldayDlg));
    }
};

TEST_F(NationalHolidayBoxTest, TickingShowsThisYearsListAtOnce) {
    EXPECT_FALSE(box().isChecked());
    clickMonth(9);
    EXPECT_EQ(dlg().FixPanel->text(), "15 23 ");
    tick();
    EXPECT_TRUE(Settings.NatHoldy);
    EXPECT_EQ(dlg().FixPanel->text(), "21 22 23 ");
    EXPECT_EQ(FixHoliday[12], Text());
    EXPECT_EQ(dlg().AddEdit->text(), "");  // the added list is untouched
    clickMonth(5);
    EXPECT_EQ(dlg().FixPanel->text(), "3 4 5 6 ");
    tick();
    EXPECT_FALSE(Settings.NatHoldy);
    EXPECT_EQ(dlg().FixPanel->text(), "3 4 5 ");
    EXPECT_EQ(FixHoliday[9], Text("15 23 "));
}

TEST_F(NationalHolidayBoxTest, WithNoMonthDownThePanelStaysEmpty) {
    tick();
    EXPECT_EQ(dlg().FixPanel->text(), "");
    EXPECT_TRUE(downMonths().empty());
    clickMonth(12);
    EXPECT_EQ(dlg().FixPanel->text(), "");
}

TEST_F(NationalHolidayBoxTest, StoredWithTheNextSaveAndReadBack) {
    tick();
    // Ticking alone writes nothing.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(iniPath())));
    {
        ModalWatcher watcher;
        rightClickAll();
    }
    EXPECT_EQ(storedValue("NATHOLDY"), "1");
    restart();
    EXPECT_TRUE(Settings.NatHoldy);
    EXPECT_TRUE(box().isChecked());
    clickMonth(9);
    EXPECT_EQ(dlg().FixPanel->text(), "21 22 23 ");
    // Turned off, the key stays in the file and says so.
    tick();
    SaveSettings();
    EXPECT_EQ(storedValue("NATHOLDY"), "0");
    restart();
    EXPECT_FALSE(box().isChecked());
    clickMonth(9);
    EXPECT_EQ(dlg().FixPanel->text(), "15 23 ");
}

TEST_F(NationalHolidayBoxTest, NeverTickedAFileWithoutTheKeyStaysWithout) {
    std::ofstream(iniPath(), std::ios::binary) << "[RIMOK]\r\nPRNTPOS=2\r\nHOLDY05=9\r\n";
    restart();
    EXPECT_FALSE(box().isChecked());
    {
        ModalWatcher watcher;
        rightClickAll();
    }
    EXPECT_EQ(storedValue("PRNTPOS"), "2");
    EXPECT_EQ(storedValue("NATHOLDY"), std::nullopt);
}

TEST_F(NationalHolidayBoxTest, ReachedWithTabAfterTheEditAndTickedWithSpace) {
    dlg().activateWindow();
    dlg().AddEdit->setFocus();
    QTest::keyClick(dlg().AddEdit, Qt::Key_Tab);
    EXPECT_TRUE(box().hasFocus());
    clickMonth(9);
    QTest::keyClick(&box(), Qt::Key_Space);
    EXPECT_TRUE(Settings.NatHoldy);
    EXPECT_EQ(dlg().FixPanel->text(), "21 22 23 ");
    QTest::keyClick(&box(), Qt::Key_Tab);
    EXPECT_TRUE(dlg().AddEdit->hasFocus());
}

}  // namespace
}  // namespace rimok
