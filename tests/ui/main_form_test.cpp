// SPDX-License-Identifier: MIT
#include <QCheckBox>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>

#include "base/bmp.h"
#include "base/error.h"
#include "base/messages.h"
#include "core/settings/settings.h"
#include "core/settings/settings_file.h"
#include "tests/support/printable.h"
#include "tests/ui/ui_test_support.h"
#include "ui/controls.h"
#include "ui/holday_dlg.h"
#include "ui/info_dlg.h"
#include "ui/main_form.h"

namespace rimok {
namespace {

// Captions and message constants here are UTF-8 byte strings, while widgets hold QStrings, so
// Japanese text is decoded in this one place before it is compared.
QString utf8(const char* text) {
    return QString::fromUtf8(text);
}

// Reads the colour the form has put in the swatch's Window role, not a painted pixel, so it works
// while the form is still hidden.
QColor swatchColour(const QLabel* swatch) {
    return swatch->palette().color(QPalette::Window);
}

// Where a part of a horizontal scroll bar (an arrow, the trough on one side of the thumb, the thumb)
// lies on the bar at its present position.
QRect partOf(const QScrollBar* bar, QStyle::SubControl part) {
    // The bar's own way of filling this option is protected in Qt, so the fields the style needs
    // are copied by hand.
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = Qt::Horizontal;
    // The style derives the thumb's length from the page step against the range, and its place
    // from the slider position. The answer holds only for the bar's present value and has to be
    // asked for again after each move.
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.pageStep = bar->pageStep();
    option.singleStep = bar->singleStep();
    option.sliderPosition = option.sliderValue = bar->value();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar);
}

// Fixture for the tests that drive the form. A test changes the form by clicks and keys, or sets
// the global Settings and asks the form to show them, then compares Settings, the widgets and the
// files in the test's folder. Stored values are tested by writing a settings file first and then
// calling restartWith, which loads it.
class MainFormTest : public WindowsTest {
  protected:
    // A failed ASSERT leaves only this helper. The failure is recorded, but the calling test still
    // runs on.
    void showMain() {
        MainForm->show();
        // Clicks and part positions need a window that is really on the screen with its layout
        // done, so the helper waits for that.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(MainForm));
    }
    // A settings file with the default colours (without them the reading stops early) and `keys`.
    void writeSettingsFile(const std::string& keys) {
        // The unnamed stream closes at the end of the statement, so the file is complete before a
        // restart reads it. An older file is replaced. `keys` must end in a newline, or its last
        // line would run into NORDAYC.
        std::ofstream(iniPath()) << "[RIMOK]\n"
                                 << keys
                                 << "NORDAYC=clWhite\nSATDAYC=clAqua\nSUNDAYC=clRed\nHOLDAYC=clFuchsia\n"
                                    "TDYDAYC=clYellow\n";
    }
    // Gives a list and not a single button, so that comparing it with a list of one proves two
    // things: that button is down, and the other three are up.
    std::vector<QToolButton*> downPositionButtons() const {
        std::vector<QToolButton*> down;
        for (QToolButton* b : {MainForm->LeftSpeedButton, MainForm->RightSpeedButton, MainForm->UpSpeedButton,
                               MainForm->DownSpeedButton}) {
            if (b->isChecked()) {
                down.push_back(b);
            }
        }
        return down;
    }
};

// The form is never shown here: these are the values it has right after construction, before any
// settings file exists.
TEST_F(MainFormTest, OpensWithTheDefaults) {
    TMainForm& f = *MainForm;
    EXPECT_EQ(f.windowTitle(), "RIMOK");
    // 279 pixels of controls and one row below them for the outline's box.
    EXPECT_EQ(f.size(), QSize(385, 303));
    // Equal minimum and maximum sizes mean the user cannot resize the window.
    EXPECT_EQ(f.minimumSize(), f.maximumSize());
    EXPECT_FALSE(f.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    // The right-hand button is the default, which is why the horizontal caption below speaks of
    // the right edge and the vertical one of the top.
    EXPECT_EQ(downPositionButtons(), std::vector<QToolButton*>{f.RightSpeedButton});
    EXPECT_EQ(f.HPosLabel->text(), utf8("画面右端からの距離"));
    EXPECT_EQ(f.VposLabel->text(), utf8("画面上端からの距離"));
    // Each distance is checked twice, in its panel and on its bar, because the two are separate
    // widgets that have to agree.
    EXPECT_EQ(f.HPosPanel->text(), "20");
    EXPECT_EQ(f.VPosPanel->text(), "50");
    EXPECT_EQ(f.DaySpcPanel->text(), "10");
    EXPECT_EQ(f.HPosScrollBar->value(), 20);
    EXPECT_EQ(f.VPosScrollBar->value(), 50);
    EXPECT_EQ(f.DaySpcScrollBar->value(), 10);
    EXPECT_EQ(f.OrgPanel->text(), "");
    EXPECT_FALSE(f.TodayCheckBox->isChecked());
    EXPECT_FALSE(f.OutlineCheckBox->isChecked());
    EXPECT_FALSE(f.FontPanel->outlined());
    // The same five colours that writeSettingsFile stores by name: Qt's cyan is clAqua there and
    // its magenta is clFuchsia.
    EXPECT_EQ(swatchColour(f.NorPanel), QColor(Qt::white));
    EXPECT_EQ(swatchColour(f.SatPanel), QColor(Qt::cyan));
    EXPECT_EQ(swatchColour(f.SunPanel), QColor(Qt::red));
    EXPECT_EQ(swatchColour(f.HolPanel), QColor(Qt::magenta));
    EXPECT_EQ(swatchColour(f.TdyPanel), QColor(Qt::yellow));
    // 14 points at 96 pixels per inch, bold.
    EXPECT_EQ(f.FontPanel->font().pixelSize(), 19);
    EXPECT_TRUE(f.FontPanel->font().bold());
    EXPECT_EQ(f.FontPanel->palette().color(QPalette::WindowText), QColor(Qt::black));
    // isVisible would be false for every child of a form not yet shown. isVisibleTo asks whether
    // the widget would appear once the form does.
    EXPECT_FALSE(f.TopPanel->isVisibleTo(&f));
    EXPECT_FALSE(f.InfoLabel->isVisibleTo(&f));
    EXPECT_FALSE(f.Timer1->isActive());
    // In milliseconds, so three seconds once something starts the timer.
    EXPECT_EQ(f.Timer1->interval(), 3000);
}

TEST_F(MainFormTest, ScrollBarsMoveByOneAndByFive) {
    showMain();
    QScrollBar* bar = MainForm->DaySpcScrollBar;
    // Works the bar without a mouse, from the default 10: one single step gives 11, one page step
    // then gives 16. Settings follows through the form's change handler.
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(Settings.DayClar, 11);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(Settings.DayClar, 16);
    EXPECT_EQ(MainForm->DaySpcPanel->text(), "16");
    // Ten more page steps would lead from 16 to 66, but the bar stops at its maximum of 30, and
    // the setting with it.
    for (int i = 0; i < 10; ++i) {
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    }
    EXPECT_EQ(Settings.DayClar, 30);
}

// With the real mouse on the bar: an arrow moves it by 1, a click in the trough by 5, and dragging the
// thumb moves the setting and its panel along with it.
TEST_F(MainFormTest, ScrollBarFollowsArrowsTroughAndThumb) {
    showMain();
    QScrollBar* bar = MainForm->DaySpcScrollBar;
    // Computes the part anew on each call, since the thumb, and the trough on either side of it,
    // shift with the value.
    auto centreOf = [&](QStyle::SubControl part) { return partOf(bar, part).center(); };
    QTest::mouseClick(bar, Qt::LeftButton, {}, centreOf(QStyle::SC_ScrollBarAddLine));
    EXPECT_EQ(Settings.DayClar, 11);
    // The groove is the whole track between the arrows and does not move with the thumb, so one
    // reading serves the click and the drag below.
    const QRect groove = partOf(bar, QStyle::SC_ScrollBarGroove);
    // Just inside the right end of the track, clear of the thumb at 11 of 30, so the click counts
    // as one in the trough and adds a page: 11 + 5 = 16.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(groove.right() - 1, groove.center().y()));
    EXPECT_EQ(Settings.DayClar, 16);
    EXPECT_EQ(MainForm->DaySpcPanel->text(), "16");
    QTest::mouseClick(bar, Qt::LeftButton, {}, centreOf(QStyle::SC_ScrollBarSubLine));
    EXPECT_EQ(Settings.DayClar, 15);

    // Dragged to the left end and back a little: every position on the way is written.
    const QPoint thumb = centreOf(QStyle::SC_ScrollBarSlider);
    // The press has to land on the thumb. Anywhere else the moves that follow would not drag it.
    QTest::mousePress(bar, Qt::LeftButton, {}, thumb);
    std::vector<int> seen;
    // Runs 10 pixels past the left end in steps of 3, so the thumb surely reaches 0 even when no
    // step falls exactly on the end.
    for (int x = thumb.x(); x >= groove.left() - 10; x -= 3) {
        // Built by hand so that it says the left button is held; QScrollBar ignores moves without
        // it. The button argument itself is NoButton, because a move is not caused by a button.
        QMouseEvent move(QEvent::MouseMove, QPointF(x, thumb.y()), bar->mapToGlobal(QPointF(x, thumb.y())),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        // sendEvent returns only after the bar has handled the event, so the setting read next
        // belongs to this position. It also leaves the event, which lives on the stack, to the
        // caller.
        QApplication::sendEvent(bar, &move);
        seen.push_back(Settings.DayClar);
        // Checked at each step and not only at the end, so a panel that lags behind the setting
        // during the drag is caught.
        EXPECT_EQ(MainForm->DaySpcPanel->text(), QString::number(Settings.DayClar));
    }
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(groove.left(), thumb.y()));
    EXPECT_EQ(Settings.DayClar, 0);
    EXPECT_GT(std::set<int>(seen.begin(), seen.end()).size(), 3u);  // continuously, not only at the end
}

// Each key moves a bar as the mouse does: from the same position, the key and its mouse control give
// the same position, in both directions; Home and End go to the ends.
struct ScrollKey {
    Qt::Key key;
    QStyle::SubControl mouse;  // SC_None: to the end the key names
    const char* name;
    // googletest finds this friend by the type of its argument and uses it to name the case in a
    // failure, where it would otherwise dump the bytes of the struct.
    friend void PrintTo(const ScrollKey& c, std::ostream* os) { *os << c.name; }
};

// MainFormTest is a plain fixture without parameters, so WithParamInterface is added beside it;
// TestWithParam would bring in a second test base class.
class ScrollBarKeyTest : public MainFormTest, public ::testing::WithParamInterface<ScrollKey> {};

TEST_P(ScrollBarKeyTest, MovesTheBarAsTheMouseDoes) {
    const ScrollKey& c = GetParam();
    showMain();
    for (QScrollBar* bar : {MainForm->HPosScrollBar, MainForm->VPosScrollBar, MainForm->DaySpcScrollBar}) {
        // The middle leaves room for a step or a page either way. On the day spacing bar, from 0
        // to 30, it is 15, so Left must give 14 and PageDown 20.
        const int middle = (bar->minimum() + bar->maximum()) / 2;
        bar->setValue(middle);
        // The goal for Home and End, which have no mouse control to compare with. For the other
        // keys it is replaced below by what the mouse reached.
        int byMouse = c.key == Qt::Key_Home ? bar->minimum() : bar->maximum();
        if (c.mouse != QStyle::SC_None) {
            QTest::mouseClick(bar, Qt::LeftButton, {}, partOf(bar, c.mouse).center());
            byMouse = bar->value();
            // Without this the test could pass for nothing: a click that missed its part and a key
            // that did nothing would agree.
            ASSERT_NE(byMouse, middle) << "the mouse did not move the bar";
            // Back to the starting point, so that the key begins where the mouse did.
            bar->setValue(middle);
        }
        bar->setFocus();
        QTest::keyClick(bar, c.key);
        EXPECT_EQ(bar->value(), byMouse) << bar->objectName().toStdString() << " from " << middle;
    }
    // The change handler ran for the key as for the mouse.
    EXPECT_EQ(MainForm->DaySpcPanel->text(), QString::number(MainForm->DaySpcScrollBar->value()));
    // The panel check covers one bar and this one another, so both the panel and the setting are
    // seen to follow a key.
    EXPECT_EQ(Settings.XSpace, MainForm->HPosScrollBar->value());
}

// The bars are horizontal, yet Up has to act like Left and Down like Right, which is why each
// arrow control appears twice in the table.
INSTANTIATE_TEST_SUITE_P(
    Keys, ScrollBarKeyTest,
    ::testing::Values(ScrollKey{Qt::Key_Left, QStyle::SC_ScrollBarSubLine, "Left"},
                      ScrollKey{Qt::Key_Up, QStyle::SC_ScrollBarSubLine, "Up"},
                      ScrollKey{Qt::Key_Right, QStyle::SC_ScrollBarAddLine, "Right"},
                      ScrollKey{Qt::Key_Down, QStyle::SC_ScrollBarAddLine, "Down"},
                      ScrollKey{Qt::Key_PageUp, QStyle::SC_ScrollBarSubPage, "PageUp"},
                      ScrollKey{Qt::Key_PageDown, QStyle::SC_ScrollBarAddPage, "PageDown"},
                      ScrollKey{Qt::Key_Home, QStyle::SC_None, "Home"},
                      ScrollKey{Qt::Key_End, QStyle::SC_None, "End"}));

// A stored distance is shown as the bar's position allows: above the range it comes down to the
// maximum, in the setting too; below it the bar stops at 0 and the setting keeps its value.
struct StoredDistance {
    const char* key;
    // Says which distance the case is about. The test reads the setting through it and also picks
    // the matching panel and bar by it.
    std::int16_t SettingsRecord::*field;
    const char* stored;
    std::int16_t shown;  // in the setting and the panel
    // Differs from `shown` only for negative values: -7 stays in the setting and the panel while
    // the bar rests at 0.
    int barPosition;
    friend void PrintTo(const StoredDistance& c, std::ostream* os) { *os << c.key << '=' << c.stored; }
};

class StoredDistanceTest : public MainFormTest, public ::testing::WithParamInterface<StoredDistance> {};

TEST_P(StoredDistanceTest, IsShownCappedAndWrittenBack) {
    const StoredDistance& c = GetParam();
    // The file must be there before the restart, since that is when it is read.
    writeSettingsFile(std::string(c.key) + "=" + c.stored + "\n");
    restartWith(iniPath());
    // Taken after the restart and not before, so the test does not depend on whether the restart
    // puts a new form behind MainForm.
    const TMainForm& f = *MainForm;
    EXPECT_EQ(Settings.*c.field, c.shown);
    // Member pointers cannot be used in a switch, hence the chain of comparisons. A field that is
    // neither XSpace nor YSpace is taken to be DayClar, so a new kind of distance needs a branch
    // here and in the choice of the bar.
    QLabel* panel = c.field == &SettingsRecord::XSpace   ? f.HPosPanel
                    : c.field == &SettingsRecord::YSpace ? f.VPosPanel
                                                         : f.DaySpcPanel;
    QScrollBar* bar = c.field == &SettingsRecord::XSpace   ? f.HPosScrollBar
                      : c.field == &SettingsRecord::YSpace ? f.VPosScrollBar
                                                           : f.DaySpcScrollBar;
    EXPECT_EQ(panel->text(), QString::number(c.shown));
    EXPECT_EQ(bar->value(), c.barPosition);
}

// The maxima are 500, 400 and 30. Values just above them (401, 31) and far above (800) come down,
// 500 itself stays, and -32768, the lowest a 16-bit setting can hold, is kept as it is.
INSTANTIATE_TEST_SUITE_P(
    Distances, StoredDistanceTest,
    ::testing::Values(StoredDistance{"X_SPACE", &SettingsRecord::XSpace, "800", 500, 500},
                      StoredDistance{"X_SPACE", &SettingsRecord::XSpace, "500", 500, 500},
                      StoredDistance{"X_SPACE", &SettingsRecord::XSpace, "-7", -7, 0},
                      StoredDistance{"Y_SPACE", &SettingsRecord::YSpace, "401", 400, 400},
                      StoredDistance{"Y_SPACE", &SettingsRecord::YSpace, "-32768", -32768, 0},
                      StoredDistance{"DAYCLAR", &SettingsRecord::DayClar, "31", 30, 30},
                      StoredDistance{"DAYCLAR", &SettingsRecord::DayClar, "-1", -1, 0}));

TEST_F(MainFormTest, StoredSettingsAreShownAtStart) {
    // Each value differs from the default, so a key that was not read would show: the defaults are
    // the right edge, no picture, an unticked box and 14 points.
    writeSettingsFile("PRNTPOS=3\nORGPATH=/pictures/SEA.BMP\nNOTODAY=1\nFNTSIZE=10\n");
    restartWith(iniPath());
    const TMainForm& f = *MainForm;
    EXPECT_EQ(downPositionButtons(), std::vector<QToolButton*>{f.DownSpeedButton});
    EXPECT_EQ(f.VposLabel->text(), utf8("画面下端からの距離"));
    EXPECT_EQ(f.OrgPanel->text(), "/pictures/SEA.BMP");
    EXPECT_TRUE(f.TodayCheckBox->isChecked());
    EXPECT_TRUE(Settings.NoToday);
    EXPECT_EQ(f.FontPanel->font().pixelSize(), 13);  // 10 points: 13.3 pixels
}

struct PositionCase {
    // A member pointer and not a widget, because the table of cases is built before any form
    // exists. The test applies it to the live MainForm.
    QToolButton* TMainForm::*button;
    std::int16_t prntPos;
    const char* horizontal;
    const char* vertical;
    friend void PrintTo(const PositionCase& c, std::ostream* os) { *os << "PRNTPOS=" << c.prntPos; }
};

class PositionButtonTest : public MainFormTest, public ::testing::WithParamInterface<PositionCase> {};

TEST_P(PositionButtonTest, SetsTheEdgeAndStaysDownWhenClickedAgain) {
    const PositionCase& c = GetParam();
    showMain();
    QToolButton* button = MainForm->*c.button;
    // The second click meets a button that is already down. An ordinary checkable button would
    // come up again and leave no edge chosen, so the same four checks run after both clicks.
    for (int click = 0; click < 2; ++click) {
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(Settings.PrntPos, c.prntPos);
        EXPECT_EQ(downPositionButtons(), std::vector<QToolButton*>{button});
        EXPECT_EQ(MainForm->HPosLabel->text(), utf8(c.horizontal));
        EXPECT_EQ(MainForm->VposLabel->text(), utf8(c.vertical));
    }
}

// Only the right-hand button measures from the right edge and only the lower one from the bottom.
// The other captions stay at left and top.
INSTANTIATE_TEST_SUITE_P(
    Edges, PositionButtonTest,
    ::testing::Values(
        PositionCase{&TMainForm::LeftSpeedButton, 0, "画面左端からの距離", "画面上端からの距離"},
        PositionCase{&TMainForm::RightSpeedButton, 1, "画面右端からの距離", "画面上端からの距離"},
        PositionCase{&TMainForm::UpSpeedButton, 2, "画面左端からの距離", "画面上端からの距離"},
        PositionCase{&TMainForm::DownSpeedButton, 3, "画面左端からの距離", "画面下端からの距離"}));

TEST_F(MainFormTest, PositionOutOfRangeLeavesButtonsAndLabelsAsTheyWere) {
    showMain();
    // Puts the form in a valid state other than the default first, so that keeping it can be told
    // apart from falling back to the right-hand button.
    QTest::mouseClick(MainForm->DownSpeedButton, Qt::LeftButton);
    // 4 and -1 lie just outside the valid 0 to 3. The low byte of 256 is 0, so a position cut down
    // to one byte would wrongly press the left-hand button.
    for (const std::int16_t outside : {std::int16_t{4}, std::int16_t{-1}, std::int16_t{256}}) {
        // Written straight into Settings, past the buttons, which can only give valid positions.
        Settings.PrntPos = outside;
        Settings.XSpace = 33;
        MainForm->ShowPosition();
        EXPECT_EQ(downPositionButtons(), std::vector<QToolButton*>{MainForm->DownSpeedButton});
        EXPECT_EQ(MainForm->VposLabel->text(), utf8("画面下端からの距離"));
        EXPECT_EQ(MainForm->HPosPanel->text(), "33");  // the rest is still shown
    }
}

// Unlike the test before, there is no earlier position to keep: the right-hand button stays down
// as the form was built, and no caption has been filled in.
TEST_F(MainFormTest, PositionOutOfRangeAtStartKeepsTheRightButtonAndEmptyLabels) {
    writeSettingsFile("PRNTPOS=9\nX_SPACE=44\n");
    restartWith(iniPath());
    // The bad value is left in the setting and not replaced by a valid one.
    EXPECT_EQ(Settings.PrntPos, 9);
    EXPECT_EQ(downPositionButtons(), std::vector<QToolButton*>{MainForm->RightSpeedButton});
    EXPECT_EQ(MainForm->HPosLabel->text(), "");
    EXPECT_EQ(MainForm->VposLabel->text(), "");
    EXPECT_EQ(MainForm->HPosPanel->text(), "44");
}

TEST_F(MainFormTest, ColourDialogOpensWithTheColourLastAccepted) {
    showMain();
    std::vector<QColor> openedWith;
    // `choose` and `accept` are captured by reference, so changing them between clicks tells the
    // one watcher how to answer the next dialog.
    QColor choose = Qt::blue;
    bool accept = true;
    // The watcher has to exist before the click. The dialog runs its own event loop inside the
    // click, and the test body goes on only when it has closed.
    ModalWatcher watcher([&](QWidget* w) {
        auto* dialog = qobject_cast<QColorDialog*>(w);
        // In a callback a failed ASSERT leaves only the callback, not the test.
        ASSERT_NE(dialog, nullptr);
        // Read before the new colour is set, since this is the colour the dialog was opened with.
        openedWith.push_back(dialog->currentColor());
        dialog->setCurrentColor(choose);
        accept ? dialog->accept() : dialog->reject();
    });
    QTest::mouseClick(MainForm->SatSpeedButton, Qt::LeftButton);
    EXPECT_EQ(Settings.SatDayC, 0x00FF0000);  // blue, red in the low byte
    EXPECT_EQ(swatchColour(MainForm->SatPanel), QColor(Qt::blue));

    // Cancelled: nothing changes, and the dialog's memory stays at the last accepted colour.
    choose = Qt::green;
    accept = false;
    QTest::mouseClick(MainForm->SunSpeedButton, Qt::LeftButton);
    // Still the default red, which is 0xFF in the lowest byte.
    EXPECT_EQ(Settings.SunDayC, 0x000000FF);
    EXPECT_EQ(swatchColour(MainForm->SunPanel), QColor(Qt::red));

    choose = QColor(0x12, 0x34, 0x56);
    accept = true;
    QTest::mouseClick(MainForm->TdySpeedButton, Qt::LeftButton);
    // Red 0x12 goes into the low byte, green 0x34 into the next and blue 0x56 above it, so the
    // order looks reversed in the number.
    EXPECT_EQ(Settings.TdyDayC, 0x00563412);
    EXPECT_EQ(swatchColour(MainForm->TdyPanel), choose);

    // Has to stop the test on a wrong count, since the lines below index the list.
    ASSERT_EQ(openedWith.size(), 3u);
    EXPECT_EQ(openedWith[0], QColor(Qt::black));
    EXPECT_EQ(openedWith[1], QColor(Qt::blue));
    // The green set in the cancelled dialog was not remembered, so the third opening shows the
    // blue of the first.
    EXPECT_EQ(openedWith[2], QColor(Qt::blue));
}

TEST_F(MainFormTest, ResetRestoresOnlyTheColours) {
    showMain();
    // One value that is none of the defaults, so each colour has something to be restored from.
    Settings.NorDayC = Settings.SatDayC = Settings.SunDayC = Settings.HolDayC = Settings.TdyDayC = 0x00123456;
    MainForm->ShowColorsAndFont();
    QTest::mouseClick(MainForm->UpSpeedButton, Qt::LeftButton);
    // Size, picture path and the edge chosen above are the settings that must come through the
    // reset unchanged.
    Settings.FntSize = 30;
    Settings.OrgPath = "/x/SEA.BMP";
    QTest::mouseClick(MainForm->SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(Settings.NorDayC, 0x00FFFFFF);
    // Yellow: red and green full, blue empty, with red in the low byte.
    EXPECT_EQ(Settings.TdyDayC, 0x0000FFFF);
    EXPECT_EQ(swatchColour(MainForm->HolPanel), QColor(Qt::magenta));
    EXPECT_EQ(Settings.PrntPos, ppTop);
    EXPECT_EQ(Settings.FntSize, 30);
    EXPECT_EQ(Settings.OrgPath, Text("/x/SEA.BMP"));
}

TEST_F(MainFormTest, FontDialogTakesFaceSizeAndStyleAndTheSampleStaysBlack) {
    showMain();
    QFont seenAtOpen;
    ModalWatcher watcher([&](QWidget* w) {
        auto* dialog = qobject_cast<QFontDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        // Read before the callback sets its own font, to see what the form passed in.
        seenAtOpen = dialog->currentFont();
        QFont chosen(QStringLiteral("Liberation Serif"));
        chosen.setPointSize(20);
        chosen.setItalic(true);
        chosen.setUnderline(true);
        chosen.setStyleName(QStringLiteral("Italic"));  // as the dialog's list of styles names it
        dialog->setCurrentFont(chosen);
        dialog->accept();
    });
    QTest::mouseClick(MainForm->FontSpeedButton, Qt::LeftButton);
    EXPECT_EQ(seenAtOpen.pointSize(), 14);
    EXPECT_EQ(Settings.FntSize, 20);
    // The default style is bold, so the exact comparison also proves that the bold flag was
    // cleared and not just added to.
    EXPECT_EQ(Settings.FntStyl, fsItalic | fsUnderline);
    EXPECT_EQ(Settings.FntName, Text("Liberation Serif"));
    const QFont sample = MainForm->FontPanel->font();
    EXPECT_EQ(sample.pixelSize(), 27);  // 20 points at 96 pixels per inch, rounded up from 26.7
    EXPECT_TRUE(sample.italic() && sample.underline() && !sample.bold());
    EXPECT_EQ(MainForm->FontPanel->palette().color(QPalette::WindowText), QColor(Qt::black));
}

TEST_F(MainFormTest, FontDialogAcceptedUnchangedKeepsTheFaceAndBold) {
    showMain();
    QString familyAtOpen;
    ModalWatcher watcher([&](QWidget* w) {
        auto* dialog = qobject_cast<QFontDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        familyAtOpen = dialog->currentFont().family();
        dialog->accept();
    });
    QTest::mouseClick(MainForm->FontSpeedButton, Qt::LeftButton);
    // The dialog shows the face that "ＭＳ ゴシック" is drawn with, not some other one.
    EXPECT_EQ(familyAtOpen, QFontInfo(QFont(utf8("ＭＳ ゴシック"))).family());
    // Accepting stores the family the dialog showed, so the setting now names the face really
    // used, which may be a substitute for the one asked for.
    EXPECT_EQ(Settings.FntName, Text(familyAtOpen.toStdString()));
    EXPECT_EQ(Settings.FntSize, 14);
    EXPECT_EQ(Settings.FntStyl, fsBold);
    EXPECT_TRUE(MainForm->FontPanel->font().bold());
}

// The dialog opens on the style of the setting, and accepted unchanged it gives that style back. Qt
// matched the style by its translated name and opened every face on its first style ("Bold Italic").
class FontDialogStyleTest : public MainFormTest, public ::testing::WithParamInterface<std::uint8_t> {};

TEST_P(FontDialogStyleTest, OpensOnTheStyleOfTheSettingAndGivesItBack) {
    const std::uint8_t style = GetParam();
    // This family has regular, bold, italic and bold italic faces, so each style in the table can
    // be matched exactly. Both settings are in place before the dialog is opened from them.
    Settings.FntName = "Liberation Sans";
    Settings.FntStyl = style;
    showMain();
    QFont seenAtOpen;
    ModalWatcher watcher([&](QWidget* w) {
        auto* dialog = qobject_cast<QFontDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        seenAtOpen = dialog->currentFont();
        dialog->accept();
    });
    QTest::mouseClick(MainForm->FontSpeedButton, Qt::LeftButton);
    // Compared as booleans because the setting packs the styles into the bits of one byte.
    EXPECT_EQ(seenAtOpen.bold(), (style & fsBold) != 0);
    EXPECT_EQ(seenAtOpen.italic(), (style & fsItalic) != 0);
    EXPECT_EQ(Settings.FntStyl, style);
}

INSTANTIATE_TEST_SUITE_P(Styles, FontDialogStyleTest,
                         ::testing::Values(std::uint8_t{0}, std::uint8_t{fsBold}, std::uint8_t{fsItalic},
                                           std::uint8_t{fsBold | fsItalic}));

TEST_F(MainFormTest, CancelledFontDialogChangesNothing) {
    showMain();
    // Without a callback the watcher closes the dialog by itself, which has to count as a cancel
    // for the checks below.
    ModalWatcher watcher;
    QTest::mouseClick(MainForm->FontSpeedButton, Qt::LeftButton);
    // Proves that the dialog did open. Otherwise unchanged settings would mean nothing.
    ASSERT_EQ(watcher.seen().size(), 1u);
    EXPECT_EQ(Settings.FntSize, 14);
    // Text settings hold code page 932 bytes, so the expected name is converted before comparing.
    EXPECT_EQ(Settings.FntName, cp932Literal("ＭＳ ゴシック"));
}

TEST_F(MainFormTest, CheckBoxTwiceComesBackWhereItWas) {
    showMain();
    QTest::mouseClick(MainForm->TodayCheckBox, Qt::LeftButton);
    EXPECT_TRUE(Settings.NoToday);
    EXPECT_TRUE(MainForm->TodayCheckBox->isChecked());
    QTest::mouseClick(MainForm->TodayCheckBox, Qt::LeftButton);
    EXPECT_FALSE(Settings.NoToday);
    EXPECT_FALSE(MainForm->TodayCheckBox->isChecked());
}

// Goes through setChecked and not a click. The setting must take over the state of the box: a
// handler that merely flipped NoToday would be right only as long as the two started out equal.
TEST_F(MainFormTest, CheckBoxSetByTheProgramCarriesItsStateIntoNoToday) {
    MainForm->TodayCheckBox->setChecked(true);
    EXPECT_TRUE(Settings.NoToday);
    MainForm->TodayCheckBox->setChecked(true);
    EXPECT_TRUE(Settings.NoToday);
    MainForm->TodayCheckBox->setChecked(false);
    EXPECT_FALSE(Settings.NoToday);
}

// Showing a NoToday that the box does not show yet once ran the box's handler, which flipped NoToday
// and set the box again, without end: the stack overflowed. The box now simply shows NoToday.
TEST_F(MainFormTest, ShowingANoTodayTheBoxDoesNotShowYetSetsTheBoxOnce) {
    // NoToday starts out false, so true comes first. That way the setting differs from the box in
    // both rounds.
    for (const bool noToday : {true, false}) {
        Settings.NoToday = noToday;
        MainForm->ShowPosition();
        EXPECT_EQ(MainForm->TodayCheckBox->isChecked(), noToday);
        EXPECT_EQ(Settings.NoToday, noToday);
    }
}

// A ticked box goes into the settings file and comes back ticked at the next start.
TEST_F(MainFormTest, TickedBoxIsSavedAndShownTickedAtTheNextStart) {
    showMain();
    QTest::mouseClick(MainForm->TodayCheckBox, Qt::LeftButton);
    SaveSettings();
    std::ifstream in(iniPath());
    // The extra parentheses keep this from being read as the declaration of a function.
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(saved.find("NOTODAY=1\r\n"), std::string::npos);
    restartWith(iniPath());
    EXPECT_TRUE(MainForm->TodayCheckBox->isChecked());
    EXPECT_TRUE(Settings.NoToday);
}

// The outline's box: the make after a tick stores OUTLINE=1 after every other key, and the next start
// shows it ticked; a file that never had the key keeps exactly its keys; once there, the key stays.
TEST_F(MainFormTest, OutlineBoxIsStoredByTheNextMakeAndOnlyOnceChosen) {
    const std::string basePath = dir_.filePath("SEA.BMP").toStdString();
    Picture base;
    base.width = 64;
    base.height = 48;
    // One opaque colour for each of the 64 x 48 pixels; the vector must match the width and height
    // given above.
    base.pixels.assign(64 * 48, 0xFF204060);
    saveBmpFile(base, basePath, basePath);
    // Makes a wallpaper and returns the settings file as the make left it. The path is set each
    // time because the file written for the first restart holds none.
    const auto make = [&] {
        Settings.OrgPath = Text(basePath);
        ModalWatcher watcher;
        QTest::mouseClick(MainForm->MakeSpeedButton, Qt::LeftButton);
        // No message box appeared, so the make was neither refused nor broken off.
        EXPECT_TRUE(watcher.seen().empty());
        // Binary, so the \r\n the test looks for arrives untouched.
        std::ifstream in(iniPath(), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    writeSettingsFile("PRNTPOS=0\n");
    restartWith(iniPath());
    showMain();
    EXPECT_EQ(make().find("OUTLINE"), std::string::npos);

    QTest::mouseClick(MainForm->OutlineCheckBox, Qt::LeftButton);
    EXPECT_TRUE(Settings.Outline);
    EXPECT_TRUE(MainForm->FontPanel->outlined());
    const std::string ticked = make();
    const std::string tail = "\r\nHOLDY12=\r\nOUTLINE=1\r\n";
    // Guards the next line: for a shorter file the unsigned subtraction would wrap and substr
    // would throw.
    ASSERT_GE(ticked.size(), tail.size());
    EXPECT_EQ(ticked.substr(ticked.size() - tail.size()), tail);

    restartWith(iniPath());
    EXPECT_TRUE(MainForm->OutlineCheckBox->isChecked());
    EXPECT_TRUE(Settings.Outline);
    EXPECT_TRUE(MainForm->FontPanel->outlined());
    // The restart does not show the form, and the click on the box needs it on the screen.
    showMain();
    QTest::mouseClick(MainForm->OutlineCheckBox, Qt::LeftButton);
    EXPECT_FALSE(Settings.Outline);
    EXPECT_FALSE(MainForm->FontPanel->outlined());
    // Unticking writes OUTLINE=0 and does not remove the key.
    EXPECT_NE(make().find("\r\nOUTLINE=0\r\n"), std::string::npos);
}

// The sample shows the ring: white around its black "123", where the plain sample inside its bevel has
// no white at all.
TEST_F(MainFormTest, SampleShowsTheOutline) {
    showMain();
    const auto whitePixels = [] {
        // Converted to a fixed 32-bit format, so that a pixel can be compared directly with qRgb,
        // whatever format the grab had.
        const QImage shot = MainForm->FontPanel->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Leaves out the frame, whose bevel has light pixels of its own that would spoil the count
        // of zero.
        const QRect inside = MainForm->FontPanel->contentsRect();
        int count = 0;
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            for (int x = inside.left(); x <= inside.right(); ++x) {
                count += shot.pixel(x, y) == qRgb(255, 255, 255);
            }
        }
        return count;
    };
    EXPECT_EQ(whitePixels(), 0);
    QTest::mouseClick(MainForm->OutlineCheckBox, Qt::LeftButton);
    // A loose lower limit: the exact number depends on how the font is drawn, but a ring around
    // three digits gives far more than a few stray pixels.
    EXPECT_GT(whitePixels(), 50);
    QTest::mouseClick(MainForm->OutlineCheckBox, Qt::LeftButton);
    EXPECT_EQ(whitePixels(), 0);
}

TEST_F(MainFormTest, MakeButtonChecksTheBasePictureFirst) {
    showMain();
    ModalWatcher watcher;
    // No picture has been chosen yet, so the first message asks for one. The next two clicks have
    // a path, but no file behind it.
    QTest::mouseClick(MainForm->MakeSpeedButton, Qt::LeftButton);
    Settings.OrgPath = Text((dir_.path() + "/GONE.BMP").toStdString());
    QTest::mouseClick(MainForm->MakeSpeedButton, Qt::LeftButton);
    // A folder of that name is not a picture either.
    ASSERT_TRUE(QDir(dir_.path()).mkdir("DIR.BMP"));
    Settings.OrgPath = Text((dir_.path() + "/DIR.BMP").toStdString());
    QTest::mouseClick(MainForm->MakeSpeedButton, Qt::LeftButton);
    EXPECT_EQ(watcher.messages(),
              (std::vector<QString>{utf8(msg::kChooseWallpaper), utf8(msg::kWallpaperNotFound),
                                    utf8(msg::kWallpaperNotFound)}));
    ASSERT_EQ(watcher.seen().size(), 3u);
    // Titled with the program file's name.
    EXPECT_EQ(watcher.seen()[0].title, QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    // A refused make leaves nothing behind, neither a picture beside the base nor a settings file.
    EXPECT_FALSE(QFile::exists(dir_.path() + "/RIMOK00.BMP"));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(iniPath())));
}

TEST_F(MainFormTest, MakeButtonMakesInstallsAndSavesTheWallpaper) {
    showMain();
    Picture base;
    base.width = 200;
    base.height = 120;
    base.pixels.assign(200 * 120, 0xFF000080);
    const std::string basePath = dir_.filePath("SEA.BMP").toStdString();
    saveBmpFile(base, basePath, basePath);
    Settings.OrgPath = Text(basePath);
    Settings.PrntPos = ppLeft;
    ModalWatcher watcher;
    QTest::mouseClick(MainForm->MakeSpeedButton, Qt::LeftButton);
    // The text after << is evaluated only when the check fails, and then there is at least one box
    // to index.
    EXPECT_TRUE(watcher.seen().empty()) << watcher.seen()[0].text.toStdString();
    // The result gets a fixed name in the folder of the base picture.
    const std::string made = dir_.filePath("RIMOK00.BMP").toStdString();
    EXPECT_EQ(installer_.installed, std::vector<std::string>{made});
    const Picture result = loadBmpFile(made, made);
    // Fitted to the 1024 x 768 screen first.
    ASSERT_EQ(result.width, 1024);
    // Both sizes are ASSERTs because the pixel count below is meaningful only for 1024 x 768.
    ASSERT_EQ(result.height, 768);
    // The day numbers went onto the picture: some pixel is no longer the base colour.
    EXPECT_NE(std::count(result.pixels.begin(), result.pixels.end(), 0xFF000080u), 1024 * 768);
    EXPECT_TRUE(IniFileExists());
}

TEST_F(MainFormTest, MakeButtonWithAPictureThatCannotBeReadShowsTheErrorBox) {
    showMain();
    const QString path = dir_.filePath("BROKEN.BMP");
    // The file exists, so it passes the check made before the picture is loaded, and the failure
    // comes from reading it.
    std::ofstream(path.toStdString()) << "not a bitmap";
    Settings.OrgPath = Text(path.toStdString());
    ModalWatcher watcher;
    QTest::mouseClick(MainForm->MakeSpeedButton, Qt::LeftButton);
    ASSERT_EQ(watcher.seen().size(), 1u);
    // Errors during the make carry the program's name, while the boxes of the check before it
    // carry the name of the program file.
    EXPECT_EQ(watcher.seen()[0].title, "RIMOK");
    EXPECT_TRUE(watcher.seen()[0].text.endsWith(utf8("。")));
    // The reading fails before anything is installed or saved, so neither step may have left a
    // trace.
    EXPECT_TRUE(installer_.installed.empty());
    EXPECT_FALSE(IniFileExists());
    EXPECT_TRUE(MainForm->isVisible());  // the program goes on
}

// A photo cut short in its pixel data: the error box says the picture is invalid, and the last
// wallpaper and the settings file stay byte for byte.
TEST_F(MainFormTest, MakeButtonWithABrokenPhotoKeepsTheOldFiles) {
    showMain();
    const std::string jpeg = std::string(RIMOK_FIXTURES_DIR) + "/malformed/scan-data-cut-short.jpg";
    const QString path = dir_.filePath("Photo.jpg");
    ASSERT_TRUE(QFile::copy(QString::fromStdString(jpeg), path));
    // Both old files lie exactly where a successful make would write, so a file opened too early
    // would show as emptied or changed.
    std::ofstream(dir_.filePath("RIMOK00.BMP").toStdString()) << "the last wallpaper";
    std::ofstream(iniPath()) << "[RIMOK]\r\nMAKDATE=96/05/14\r\n";
    Settings.OrgPath = Text(path.toStdString());
    ModalWatcher watcher;
    QTest::mouseClick(MainForm->MakeSpeedButton, Qt::LeftButton);
    ASSERT_EQ(watcher.seen().size(), 1u);
    EXPECT_EQ(watcher.seen()[0].title, "RIMOK");
    EXPECT_EQ(watcher.seen()[0].text, utf8(msg::kInvalidBitmap) + utf8("。"));
    QFile wallpaper(dir_.filePath("RIMOK00.BMP"));
    ASSERT_TRUE(wallpaper.open(QIODevice::ReadOnly));
    EXPECT_EQ(wallpaper.readAll(), "the last wallpaper");
    QFile ini(QString::fromStdString(iniPath()));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_EQ(ini.readAll(), "[RIMOK]\r\nMAKDATE=96/05/14\r\n");
    EXPECT_TRUE(installer_.installed.empty());
}

// Drives the open dialog: chooses a path and records what the dialog and the messages after it showed.
class OpenDialogTest : public MainFormTest {
  protected:
    void choose(const QString& path) {
        // One watcher serves the whole click: it fills in the file dialog, and any message box the
        // form shows afterwards is simply closed and recorded.
        ModalWatcher watcher([&](QWidget* w) {
            if (auto* dialog = qobject_cast<QFileDialog*>(w)) {
                title_ = dialog->windowTitle();
                filters_ = dialog->nameFilters();
                selectedFilter_ = dialog->selectedNameFilter();
                // As a user types the name and presses Open, once the folder is shown: until then
                // the file the dialog opens on (the previous choice) is still to be selected in
                // its list, and selecting it would put its name over the one typed.
                waitUntilShown(*dialog);
                // The name Qt gives the line edit in its own file dialog. A native dialog of the
                // platform would not have this child.
                auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                ASSERT_NE(name, nullptr);
                name->setText(path);
                // QFileDialog makes accept protected, while in QDialog it is public, hence the
                // cast.
                static_cast<QDialog*>(dialog)->accept();
                // A dialog that refuses the path stays open. It has to be rejected here, or its
                // event loop would never end and the test would hang.
                if (dialog->isVisible()) {
                    ADD_FAILURE() << "the open dialog did not take " << path.toStdString();
                    dialog->reject();
                }
            } else {
                ModalWatcher::closeModal(w);
            }
        });
        QTest::mouseClick(MainForm->OrgSpeedButton, Qt::LeftButton);
        // Replaces what an earlier call recorded, so a test that chooses twice sees only the
        // messages of the second choice.
        messages_ = watcher.messages();
    }
    // The dialog lists its folder from a thread of its own; a busy machine may take a while.
    static void waitUntilShown(QFileDialog& dialog) {
        auto* model = dialog.findChild<QFileSystemModel*>();
        ASSERT_NE(model, nullptr);
        const QModelIndex folder = model->index(dialog.directory().absolutePath());
        // Ends at the first listed entry, or after 500 x 10 ms, about 5 seconds, without failing.
        // The folder needs at least one entry, or the full time is spent.
        for (int wait = 0; wait < 500 && model->rowCount(folder) == 0; ++wait) {
            QTest::qWait(10);
        }
        QCoreApplication::processEvents();
    }
    // Creates a file that can be chosen. Two bytes are enough because these tests only pick it and
    // never make a wallpaper from it. The folder must already exist, since a stream does not
    // create one.
    QString touch(const QString& name) {
        const QString path = dir_.filePath(name);
        std::ofstream(path.toStdString()) << "BM";
        return path;
    }
    QString title_;
    QStringList filters_;
    QString selectedFilter_;
    std::vector<QString> messages_;
};

TEST_F(OpenDialogTest, AcceptedPathBecomesTheBasePicture) {
    showMain();
    const QString path = touch(utf8("海の絵.bmp"));
    choose(path);
    EXPECT_FALSE(title_.isEmpty());
    EXPECT_EQ(filters_,
              (QStringList{utf8("画像ファイル (*.BMP *.PNG *.JPG *.JPEG *.WEBP *.HEIC *.HEIF *.AVIF *.SVG *.TIF *.TIFF)"),
                           utf8("BMP ファイル (*.BMP)")}));
    EXPECT_EQ(selectedFilter_, filters_.value(0));
    EXPECT_TRUE(messages_.empty());
    // The setting holds the path in code page 932, while the panel shows it as Unicode again, so
    // the two are compared with different forms of the same path.
    EXPECT_EQ(Settings.OrgPath, Text(*toCp932(path.toStdString())));
    EXPECT_EQ(MainForm->OrgPanel->text(), path);
}

TEST_F(OpenDialogTest, StartsFromItsPreviousChoice) {
    showMain();
    ASSERT_TRUE(QDir(dir_.path()).mkdir("pictures"));
    const QString first = touch("pictures/SEA.BMP");
    choose(first);
    ASSERT_EQ(Settings.OrgPath, Text(first.toStdString()));
    QString startedIn;
    QStringList selected;
    // The watcher inside choose ended with that call, so the second opening needs one of its own,
    // which only looks and cancels.
    ModalWatcher watcher([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        startedIn = dialog->directory().absolutePath();
        selected = dialog->selectedFiles();
        dialog->reject();
    });
    QTest::mouseClick(MainForm->OrgSpeedButton, Qt::LeftButton);
    EXPECT_EQ(startedIn, QFileInfo(first).absolutePath());
    EXPECT_EQ(selected, QStringList{first});
    EXPECT_EQ(Settings.OrgPath, Text(first.toStdString()));  // cancelled: nothing changes
}

TEST_F(OpenDialogTest, PathLongerThan255BytesIsRefused) {
    showMain();
    Settings.OrgPath = "/old/SEA.BMP";
    // The name alone has 244 bytes, which a file system still accepts. The folder in front of it
    // takes the whole path over 255.
    const QString longName = touch(QString(240, 'a') + ".bmp");
    choose(longName);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].toStdString(), formatMessage(msg::kPathTooLong, longName.toStdString()));
    EXPECT_EQ(Settings.OrgPath, Text("/old/SEA.BMP"));
    // Settings was set directly without refreshing the panel, so an empty panel shows that the
    // refusal did not touch it either.
    EXPECT_EQ(MainForm->OrgPanel->text(), "");
}

// The picture made would be saved over the one chosen: RIMOK00.BMP itself, or RIMOK00.BMP a link to
// it. Refused as it is chosen, with the message saying why.
TEST_F(OpenDialogTest, PictureThatItsOwnMakeWouldReplaceIsRefused) {
    showMain();
    Settings.OrgPath = "/old/SEA.BMP";
    const QString itself = touch("RIMOK00.BMP");
    choose(itself);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].toStdString(), formatMessage(msg::kBaseIsOutput, itself.toStdString()));
    QDir(dir_.path()).mkpath("sub");
    // The make for this picture would write to RIMOK00.BMP in the same folder, and through the
    // link below that is photo.bmp itself.
    const QString linked = touch("sub/photo.bmp");
    const QString link = QFileInfo(linked).absolutePath() + "/RIMOK00.BMP";
    // The target is relative, so it is resolved from the folder that holds the link.
    ASSERT_EQ(::symlink("photo.bmp", link.toLocal8Bit().constData()), 0);
    choose(linked);
    // Again one message and not two, because choose starts a new record each time.
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].toStdString(), formatMessage(msg::kBaseIsOutput, linked.toStdString()));
    EXPECT_EQ(Settings.OrgPath, Text("/old/SEA.BMP"));
}

TEST_F(OpenDialogTest, PathNotInCodePage932GetsItsMessage) {
    showMain();
    const QString emoji = touch(QString::fromUtf8("\xF0\x9F\x8C\x8A.bmp"));
    choose(emoji);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].toStdString(), formatMessage(msg::kPathNotCp932, emoji.toStdString()));
    // Nothing was chosen before, so the refused path must not have been stored even in part.
    EXPECT_TRUE(Settings.OrgPath.empty());
}

// The dialog opens on every picture that loads; its second entry is BMP alone. Both match in either
// letter case.
TEST_F(OpenDialogTest, FiltersFindPicturesInEitherLetterCase) {
    showMain();
    // Seven of the nine match the picture filter and three of those are bitmaps. The text file and
    // the GIF must not be listed by either filter.
    for (const char* name :
         {"a.bmp", "B.BMP", "c.Bmp", "d.png", "e.JPEG", "f.Jpg", "g.webp", "h.txt", "i.gif"}) {
        touch(name);
    }
    QStringList all, bitmaps;
    ModalWatcher watcher([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        dialog->setDirectory(dir_.path());
        auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
        ASSERT_NE(view, nullptr);
        // Reads the rows of the view's own model, which are the names left after filtering, not
        // the contents of the folder.
        const auto files = [&] {
            QStringList names;
            const QModelIndex root = view->rootIndex();
            for (int row = 0; row < view->model()->rowCount(root); ++row) {
                names << view->model()->index(row, 0, root).data().toString();
            }
            // The order is by character code, so capitals come first: "B.BMP" stands before
            // "a.bmp" in the expected lists.
            names.sort();
            return names;
        };
        // The folder is read in the background, so the count is polled for up to 5 seconds before
        // the names are taken.
        QTRY_COMPARE_WITH_TIMEOUT(files().size(), 7, 5000);
        all = files();
        // The list shrinks only some time after the filter changes, hence the second wait, now for
        // three names.
        dialog->selectNameFilter(dialog->nameFilters().value(1));
        QTRY_COMPARE_WITH_TIMEOUT(files().size(), 3, 5000);
        bitmaps = files();
        dialog->reject();
    });
    QTest::mouseClick(MainForm->OrgSpeedButton, Qt::LeftButton);
    EXPECT_EQ(all, (QStringList{"B.BMP", "a.bmp", "c.Bmp", "d.png", "e.JPEG", "f.Jpg", "g.webp"}));
    EXPECT_EQ(bitmaps, (QStringList{"B.BMP", "a.bmp", "c.Bmp"}));
}

TEST_F(MainFormTest, NameLabelAndLogoOpenTheAboutDialogAndEnterClosesIt) {
    showMain();
    std::vector<bool> okHadFocus;
    ModalWatcher watcher([&](QWidget* w) {
        // Both openers have to bring up the one existing dialog, so the pointer is compared and
        // not just the type.
        ASSERT_EQ(w, InfoDlg);
        // The focus arrives with the dialog's activation, which a busy machine may deliver a little
        // after the dialog shows.
        okHadFocus.push_back(
            QTest::qWaitFor([] { return QApplication::focusWidget() == InfoDlg->OkBitBtn; }, 2000));
        QTest::keyClick(InfoDlg->OkBitBtn, Qt::Key_Return);
    });
    QTest::mouseClick(MainForm->Label10, Qt::LeftButton);
    QTest::mouseClick(MainForm->Image3, Qt::LeftButton);
    EXPECT_EQ(watcher.seen().size(), 2u);
    EXPECT_EQ(okHadFocus, (std::vector<bool>{true, true}));
    EXPECT_FALSE(InfoDlg->isVisible());
    EXPECT_EQ(InfoDlg->windowTitle(), utf8("RIMOKについて"));
}

TEST_F(MainFormTest, KeyboardFocusStartsOnCloseAndFollowsTheTabOrder) {
    showMain();
    // Until the window is active no widget has the keyboard focus, and focusWidget would give
    // null.
    MainForm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(MainForm));
    std::vector<QWidget*> order{QApplication::focusWidget()};
    // Six presses pass the five other stops and come back to the first, which proves that the
    // order is a closed ring without further stops.
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order.push_back(QApplication::focusWidget());
    }
    const TMainForm& f = *MainForm;
    EXPECT_EQ(order, (std::vector<QWidget*>{f.CloseBitBtn, f.VPosScrollBar, f.HPosScrollBar, f.DaySpcScrollBar,
                                            f.TodayCheckBox, f.OutlineCheckBox, f.CloseBitBtn}));
}

TEST_F(MainFormTest, HintsOnlyOnTheControlsThatHaveThem) {
    std::vector<QString> withHint;
    for (const QWidget* w : MainForm->findChildren<QWidget*>()) {
        // findChildren also goes down into windows that belong to the form, so widgets of another
        // window are left out.
        if (w->window() == MainForm && !w->toolTip().isEmpty()) {
            withHint.push_back(w->toolTip());
        }
    }
    // Six in total here and six named below: together they show that no other control has a hint.
    EXPECT_EQ(withHint.size(), 6u);
    const TMainForm& f = *MainForm;
    for (const QWidget* w : std::initializer_list<const QWidget*>{f.OrgSpeedButton, f.SpeedButton1, f.Image3,
                                                                  f.Label10, f.Label1, f.OutlineCheckBox}) {
        EXPECT_FALSE(w->toolTip().isEmpty()) << w->metaObject()->className();
    }
}

TEST_F(MainFormTest, TimerClosesTheWindowOnce) {
    showMain();
    // Shortened from 3 seconds so the test does not have to wait. The timer is started by hand, as
    // it is idle by default.
    MainForm->Timer1->setInterval(10);
    MainForm->Timer1->start();
    QTRY_VERIFY(!MainForm->isVisible());
    // The timer repeats unless it is stopped, so the handler has to stop it for the window to be
    // closed only once.
    EXPECT_FALSE(MainForm->Timer1->isActive());
}

TEST_F(MainFormTest, CloseButtonClosesTheWindow) {
    showMain();
    QTest::mouseClick(MainForm->CloseBitBtn, Qt::LeftButton);
    EXPECT_FALSE(MainForm->isVisible());
}

struct ArgumentCase {
    const char* argument;
    bool unattended;
    // Quoted, because cases with a leading space, a tab or a control character would be hard to
    // read in a failure.
    friend void PrintTo(const ArgumentCase& c, std::ostream* os) { printQuoted(c.argument, os); }
};

// Needs no form and no window, so it stands on the plain parameter class and not on MainFormTest.
class ArgumentTest : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(ArgumentTest, SelectsTheUnattendedRunOnlyInsideDashEDashE) {
    EXPECT_EQ(isUnattendedArgument(QString::fromUtf8(GetParam().argument)), GetParam().unattended)
        << GetParam().argument;
}

// In the true cases the part before any space or tab is a non-empty piece of "-e-E", letter case
// included. "e-E" is its tail and "-" a single character of it, while "E-" and "-ee" do not occur
// in it. " -e" fails because the space comes first, and "-e x" passes on its "-e" alone.
INSTANTIATE_TEST_SUITE_P(
    FirstArgument, ArgumentTest,
    ::testing::Values(ArgumentCase{"", false}, ArgumentCase{"-x", false}, ArgumentCase{"/e", false},
                      ArgumentCase{"-ee", false}, ArgumentCase{"E-", false}, ArgumentCase{"-e1", false},
                      ArgumentCase{"-e-E-", false}, ArgumentCase{" -e", false}, ArgumentCase{"e", true},
                      ArgumentCase{"-", true}, ArgumentCase{"-E", true}, ArgumentCase{"-e", true},
                      ArgumentCase{"e-E", true}, ArgumentCase{"-e-E", true}, ArgumentCase{"-e x", true},
                      ArgumentCase{"-e\t1", true}, ArgumentCase{"-x\x01-e", false}));

}  // namespace
}  // namespace rimok
