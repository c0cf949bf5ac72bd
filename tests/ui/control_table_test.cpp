// SPDX-License-Identifier: MIT
// Every control of the three windows: place and size within its parent, text, font
// (face, pixel size, bold, italic), text colour, horizontal alignment, bevel, hint, visibility and
// whether it takes the keyboard focus. One row per control.
#include <QAbstractButton>
#include <QCheckBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <vector>

#include "tests/ui/ui_test_support.h"
#include "ui/holday_dlg.h"
#include "ui/info_dlg.h"
#include "ui/main_form.h"

namespace rimok {
namespace {

// Compares the widgets of MainForm, InfoDlg and HoldayDlg with tables of expected values. Each
// ControlRow is one parameter of ControlTableTest, and its name becomes part of the test's name.
// The rows are built when the tests are registered, so they hold a function that fetches the
// widget, and the window pointer is read only when the test body runs. Special values in a row
// switch single checks off. The last test works the other way round: it walks all widgets of each
// window, so that a focus or hint on a widget without a row is found too.
constexpr char kGothic[] = "ＭＳ ゴシック";
constexpr char kSans[] = "MS Sans Serif";
constexpr char kArial[] = "Arial";

// Bit flags: Bold | Italic is 3, and the test takes the bits apart with &. The enum is unscoped,
// so the combination is an int, which is why ControlRow::style is an int.
enum Style { Plain = 0, Bold = 1, Italic = 2 };
enum class Bevel { None, Lowered };
enum class Hint { None, Some };
// Which of the window's text colours a control uses: none for pictures, bars and the edit.
constexpr QRgb kNoColour = 0x01000000;
// Written with full alpha because QColor::rgb() gives alpha 0xFF whatever the colour. kNoColour
// has alpha 0x01 and so can never equal a colour read from a widget.
constexpr QRgb kBlack = 0xFF000000, kRed = 0xFFFF0000, kNavy = 0xFF000080, kBlue = 0xFF0000FF,
               kGreen = 0xFF008000;

// The rows fill this by position, so a new field must go at the end or into every row. Place,
// hint, visible and focus have no "not checked" value and are compared for every row.
struct ControlRow {
    const char* name;
    QWidget* (*control)();
    // In the order x, y, width, height, relative to the parent widget and not to the window.
    QRect place;
    // An empty string is not the same as nullptr: "" demands that the widget has no text.
    const char* text;  // nullptr: not checked (set by the program, or a picture)
    const char* face;  // nullptr: not checked
    // Pixels and style are read only when face is set; rows with a nullptr face carry 0, 0 as
    // fillers.
    int pixels;
    int style;
    QRgb colour;
    Qt::Alignment alignment;  // horizontal; 0: not checked
    // Compared only for widgets that are a QFrame, which includes QLabel, and not for BannerPanel.
    // For buttons, scroll bars and group boxes the value has no effect.
    Bevel bevel;
    Hint hint;
    bool visible;  // to its parent at start
    bool focus;    // takes the keyboard focus
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ControlRow. Without it a failure would print the row as raw bytes.
void PrintTo(const ControlRow& d, std::ostream* os) {
    *os << d.name;
}

// QWidget has no common text property, so the classes are tried in turn. QAbstractButton covers
// check boxes, push buttons and tool buttons alike.
QString textOf(const QWidget* w) {
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        return label->text();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
        return button->text();
    }
    if (const auto* group = qobject_cast<const QGroupBox*>(w)) {
        return group->title();
    }
    if (const auto* banner = qobject_cast<const BannerPanel*>(w)) {
        return banner->caption();
    }
    if (const auto* edit = qobject_cast<const QLineEdit*>(w)) {
        return edit->text();
    }
    // A null QString compares equal to an empty one, so a row with "" also holds for a widget of
    // none of these classes.
    return {};
}

// Push and tool buttons draw their text with the ButtonText role. A check box is a QAbstractButton
// as well but draws its label with WindowText, so it is taken out of the button case.
QColor colourOf(const QWidget* w) {
    const bool button = qobject_cast<const QAbstractButton*>(w) && !qobject_cast<const QCheckBox*>(w);
    return w->palette().color(button ? QPalette::ButtonText : QPalette::WindowText);
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one WindowsTest already has.
class ControlTableTest : public WindowsTest, public ::testing::WithParamInterface<ControlRow> {};

TEST_P(ControlTableTest, ControlHasItsPlaceTextFontAndLook) {
    const ControlRow& d = GetParam();
    const QWidget* w = d.control();
    // Must be an ASSERT, since everything below dereferences the pointer. The EXPECTs after it go
    // on after a failure, so one run reports all differences of a control.
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->geometry(), d.place);
    if (d.text) {
        EXPECT_EQ(textOf(w), QString::fromUtf8(d.text));
    }
    if (d.face) {
        const QFont font = w->font();
        // The face the control's face name resolves to through the substitutions, never a family name.
        EXPECT_EQ(QFontInfo(font).family(), QFontInfo(QFont(QString::fromUtf8(d.face))).family());
        // pixelSize() is -1 for a font set in points, so the control's font must have been set in
        // pixels.
        EXPECT_EQ(font.pixelSize(), d.pixels);
        EXPECT_EQ(font.bold(), (d.style & Bold) != 0);
        EXPECT_EQ(font.italic(), (d.style & Italic) != 0);
    }
    if (d.colour != kNoColour) {
        EXPECT_EQ(colourOf(w).rgb(), d.colour);
    }
    // Only labels may have an alignment in their row; with any other class the ASSERT below fails
    // the test.
    if (d.alignment) {
        const auto* label = qobject_cast<const QLabel*>(w);
        ASSERT_NE(label, nullptr);
        // The mask drops the vertical part: a label with AlignLeft | AlignVCenter compares equal
        // to AlignLeft.
        EXPECT_EQ(label->alignment() & Qt::AlignHorizontal_Mask, d.alignment);
    }
    // Lowered means both the Panel shape and the Sunken shadow. Any other combination, a raised
    // panel for example, counts as None, so a plain label fails if it gains a sunken panel frame.
    if (const auto* frame = qobject_cast<const QFrame*>(w); frame && !qobject_cast<const BannerPanel*>(w)) {
        EXPECT_EQ(frame->frameShape() == QFrame::Panel && frame->frameShadow() == QFrame::Sunken,
                  d.bevel == Bevel::Lowered);
    }
    // Only whether there is a hint is compared here; the wording of several hints is compared in
    // the last test.
    EXPECT_EQ(!w->toolTip().isEmpty(), d.hint == Hint::Some);
    // isVisibleTo() tells whether the control would show if its parent did, so the window need not
    // be on screen, and a child of a hidden parent can still have true in its row.
    EXPECT_EQ(w->isVisibleTo(w->parentWidget()), d.visible);
    // Any policy other than NoFocus counts, whether the focus comes by Tab, by click or by both.
    EXPECT_EQ(w->focusPolicy() != Qt::NoFocus, d.focus);
}

// Short names keep each row on one line. X is the zero alignment, which skips the alignment check.
constexpr Qt::Alignment L = Qt::AlignLeft, C = Qt::AlignHCenter, R = Qt::AlignRight, X = {};
constexpr auto N = Bevel::None, S = Bevel::Lowered;
constexpr auto H0 = Hint::None, H1 = Hint::Some;

// GoogleTest accepts only letters, digits and underscores here, and a name may occur once per
// instantiation. Label1 can stand in all three tables because the prefix differs: InfoDlg/... and
// HoldayDlg/... .
std::string byName(const ::testing::TestParamInfo<ControlRow>& info) {
    return info.param.name;
}

// clang-format off
#define MAIN(c) [] { return static_cast<QWidget*>(MainForm->c); }
// The lambda captures nothing, so it converts to the plain function pointer in ControlRow. The
// cast is needed for that too: a lambda returning QLabel* would not convert to a pointer to a
// function returning QWidget*.
#define INFO(c) [] { return static_cast<QWidget*>(InfoDlg->c); }
#define HOLD(c) [] { return static_cast<QWidget*>(HoldayDlg->c); }

// Reading a row, MakeSpeedButton: at x 48, y 36, 50 wide and 35 high, with the text 作成 in 15 pixel
// bold red; X skips the alignment, then no bevel, no hint, visible, no focus. A row whose hint or
// focus changes must be changed in the lists of the last test as well.
INSTANTIATE_TEST_SUITE_P(
    MainForm, ControlTableTest,
    ::testing::Values(
        ControlRow{"Panel5", MAIN(Panel5), {16, 8, 145, 105}, nullptr, nullptr, 0, 0, kNoColour, X, S, H0, true, false},
        ControlRow{"UpSpeedButton", MAIN(UpSpeedButton), {45, 8, 56, 20}, "", nullptr, 0, 0, kNoColour, X, N, H0, true, false},
        ControlRow{"LeftSpeedButton", MAIN(LeftSpeedButton), {12, 26, 25, 54}, "", nullptr, 0, 0, kNoColour, X, N, H0, true, false},
        ControlRow{"DownSpeedButton", MAIN(DownSpeedButton), {45, 78, 56, 20}, "", nullptr, 0, 0, kNoColour, X, N, H0, true, false},
        ControlRow{"RightSpeedButton", MAIN(RightSpeedButton), {108, 26, 25, 54}, "", nullptr, 0, 0, kNoColour, X, N, H0, true, false},
        ControlRow{"MakeSpeedButton", MAIN(MakeSpeedButton), {48, 36, 50, 35}, "作成", kGothic, 15, Bold, kRed, X, N, H0, true, false},
        ControlRow{"HPosLabel", MAIN(HPosLabel), {16, 126, 117, 15}, nullptr, kGothic, 12, Plain, kBlack, L, N, H0, true, false},
        ControlRow{"HPosPanel", MAIN(HPosPanel), {136, 122, 45, 19}, nullptr, kSans, 13, Bold, kBlack, C, S, H0, true, false},
        ControlRow{"HPosScrollBar", MAIN(HPosScrollBar), {16, 148, 157, 15}, nullptr, nullptr, 0, 0, kNoColour, X, N, H0, true, true},
        ControlRow{"VposLabel", MAIN(VposLabel), {16, 174, 117, 15}, nullptr, kGothic, 12, Plain, kBlack, L, N, H0, true, false},
        ControlRow{"VPosPanel", MAIN(VPosPanel), {136, 170, 45, 19}, nullptr, kSans, 13, Bold, kBlack, C, S, H0, true, false},
        ControlRow{"VPosScrollBar", MAIN(VPosScrollBar), {16, 196, 157, 15}, nullptr, nullptr, 0, 0, kNoColour, X, N, H0, true, true},
        ControlRow{"Label6", MAIN(Label6), {184, 196, 49, 15}, "字間隔", kGothic, 13, Plain, kBlack, C, N, H0, true, false},
        ControlRow{"DaySpcPanel", MAIN(DaySpcPanel), {239, 193, 33, 19}, nullptr, kSans, 13, Bold, kBlack, C, S, H0, true, false},
        ControlRow{"DaySpcScrollBar", MAIN(DaySpcScrollBar), {280, 195, 89, 15}, nullptr, nullptr, 0, 0, kNoColour, X, N, H0, true, true},
        ControlRow{"TodayCheckBox", MAIN(TodayCheckBox), {244, 113, 133, 19}, "今日を表示しない", kGothic, 13, Plain, kBlack, X, N, H0, true, true},
        ControlRow{"GroupBox2", MAIN(GroupBox2), {176, 4, 193, 103}, "", kGothic, 12, Plain, kNoColour, X, N, H0, true, false},
        ControlRow{"SpeedButton1", MAIN(SpeedButton1), {28, 16, 60, 21}, "初期化", kGothic, 12, Plain, kBlack, X, N, H1, true, false},
        ControlRow{"TdySpeedButton", MAIN(TdySpeedButton), {118, 16, 60, 21}, " 今日 ", kGothic, 13, Plain, kBlack, X, N, H0, true, false},
        ControlRow{"NorSpeedButton", MAIN(NorSpeedButton), {28, 44, 60, 21}, "普通日", kGothic, 12, Plain, kBlack, X, N, H0, true, false},
        ControlRow{"HolSpeedButton", MAIN(HolSpeedButton), {118, 44, 60, 21}, "休日", kGothic, 12, Plain, kBlack, X, N, H0, true, false},
        ControlRow{"SatSpeedButton", MAIN(SatSpeedButton), {28, 72, 60, 21}, "土曜日", kGothic, 13, Plain, kBlack, X, N, H0, true, false},
        ControlRow{"SunSpeedButton", MAIN(SunSpeedButton), {118, 72, 60, 21}, "日曜日", kGothic, 12, Plain, kBlack, X, N, H0, true, false},
        ControlRow{"NorPanel", MAIN(NorPanel), {8, 48, 13, 13}, "", nullptr, 0, 0, kNoColour, X, S, H0, true, false},
        ControlRow{"SatPanel", MAIN(SatPanel), {8, 76, 13, 13}, "", nullptr, 0, 0, kNoColour, X, S, H0, true, false},
        ControlRow{"TdyPanel", MAIN(TdyPanel), {98, 20, 13, 13}, "", nullptr, 0, 0, kNoColour, X, S, H0, true, false},
        ControlRow{"HolPanel", MAIN(HolPanel), {98, 48, 13, 13}, "", nullptr, 0, 0, kNoColour, X, S, H0, true, false},
        ControlRow{"SunPanel", MAIN(SunPanel), {98, 76, 13, 13}, "", nullptr, 0, 0, kNoColour, X, S, H0, true, false},
        ControlRow{"FontSpeedButton", MAIN(FontSpeedButton), {192, 138, 93, 21}, "フォント選択", kGothic, 13, Plain, kBlack, X, N, H0, true, false},
        ControlRow{"FontPanel", MAIN(FontPanel), {296, 140, 73, 43}, "123", nullptr, 0, 0, kBlack, C, S, H0, true, false},
        ControlRow{"HoldaySpeedButton", MAIN(HoldaySpeedButton), {192, 164, 93, 21}, "休日の設定", kGothic, 13, Plain, kBlack, X, N, H0, true, false},
        ControlRow{"OrgSpeedButton", MAIN(OrgSpeedButton), {16, 222, 73, 21}, "壁紙選択", kGothic, 13, Plain, kBlack, X, N, H1, true, false},
        ControlRow{"OrgPanel", MAIN(OrgPanel), {96, 222, 273, 21}, "", kGothic, 15, Plain, kBlack, L, S, H0, true, false},
        ControlRow{"Image3", MAIN(Image3), {24, 248, 29, 27}, nullptr, nullptr, 0, 0, kNoColour, X, N, H1, true, false},
        ControlRow{"Label10", MAIN(Label10), {52, 250, 77, 23}, "RIMOK", kSans, 19, Bold, kRed, L, N, H1, true, false},
        ControlRow{"Label1", MAIN(Label1), {136, 256, 133, 16}, nullptr, kArial, 12, Bold | Italic, kNavy, L, N, H1, true, false},
        ControlRow{"CloseBitBtn", MAIN(CloseBitBtn), {284, 250, 85, 21}, "閉じる", kGothic, 13, Plain, kBlack, X, N, H0, true, true},
        ControlRow{"OutlineCheckBox", MAIN(OutlineCheckBox), {16, 280, 133, 19}, "数字を縁取りする", kGothic, 13, Plain, kBlack, X, N, H1, true, true},
        ControlRow{"TopPanel", MAIN(TopPanel), {52, 62, 289, 135}, "        RIMOK", kSans, 32, Bold, kRed, X, N, H0, false, false},
        ControlRow{"InfoLabel", MAIN(InfoLabel), {40, 32, 209, 18}, nullptr, kArial, 13, Bold | Italic, kBlue, C, N, H0, false, false},
        ControlRow{"Label3", MAIN(Label3), {32, 88, 221, 15}, nullptr, kArial, 13, Bold | Italic, kGreen, C, N, H0, true, false},
        ControlRow{"Image2", MAIN(Image2), {64, 47, 41, 35}, nullptr, nullptr, 0, 0, kNoColour, X, N, H0, true, false},
        ControlRow{"Image1", MAIN(Image1), {20, 350, 369, 210}, nullptr, nullptr, 0, 0, kNoColour, X, N, H0, false, false}),
    byName);

// The labels Label4 to Label7 are right-aligned and share the right edge 373, for example 144 +
// 229 and 20 + 353, so a change of x needs the opposite change of width.
INSTANTIATE_TEST_SUITE_P(
    InfoDlg, ControlTableTest,
    ::testing::Values(
        ControlRow{"Image1", INFO(Image1), {12, 4, 33, 35}, nullptr, nullptr, 0, 0, kNoColour, X, N, H0, true, false},
        ControlRow{"Label10", INFO(Label10), {40, 6, 93, 25}, "RIMOK", kSans, 24, Bold, kRed, R, N, H1, true, false},
        ControlRow{"Label4", INFO(Label4), {144, 14, 229, 17}, nullptr, kSans, 13, Plain, kBlack, R, N, H1, true, false},
        ControlRow{"Label5", INFO(Label5), {44, 34, 329, 17}, nullptr, kSans, 13, Plain, kBlack, R, N, H1, true, false},
        ControlRow{"Label6", INFO(Label6), {104, 50, 269, 17}, nullptr, kSans, 13, Plain, kBlack, R, N, H1, true, false},
        ControlRow{"Label7", INFO(Label7), {20, 66, 353, 17}, nullptr, kSans, 13, Plain, kBlack, R, N, H1, true, false},
        ControlRow{"GroupBox1", INFO(GroupBox1), {8, 88, 369, 55}, " MESSAGE ", kSans, 13, Plain, kBlack, X, N, H0, true, false},
        ControlRow{"Label1", INFO(Label1), {12, 18, 345, 29}, nullptr, kGothic, 13, Plain, kBlack, L, N, H0, true, false},
        ControlRow{"OkBitBtn", INFO(OkBitBtn), {144, 152, 105, 21}, "OK", kArial, 13, Plain, kBlack, X, N, H0, true, true}),
    byName);

// The twelve month buttons have no rows here; holday_dlg_test.cpp checks their captions and
// places. AddEdit has kNoColour because a line edit draws its text with the Text role, which
// colourOf does not read.
INSTANTIATE_TEST_SUITE_P(
    HoldayDlg, ControlTableTest,
    ::testing::Values(
        ControlRow{"Label1", HOLD(Label1), {4, 41, 57, 15}, "固定設定", kGothic, 13, Plain, kBlack, R, N, H0, true, false},
        ControlRow{"FixPanel", HOLD(FixPanel), {68, 40, 65, 17}, "", kGothic, 13, Bold, kBlack, L, S, H0, true, false},
        ControlRow{"Label2", HOLD(Label2), {136, 41, 57, 15}, "追加設定", kGothic, 13, Plain, kBlack, R, N, H0, true, false},
        ControlRow{"AddEdit", HOLD(AddEdit), {200, 38, 81, 19}, "", kGothic, 13, Plain, kNoColour, X, N, H0, true, true},
        ControlRow{"OkBitBtn", HOLD(OkBitBtn), {288, 36, 41, 21}, "OK", kArial, 13, Plain, kBlack, X, N, H0, true, false},
        ControlRow{"AllBitBtn", HOLD(AllBitBtn), {336, 36, 41, 21}, "ALL", kArial, 13, Plain, kRed, X, N, H0, true, false},
        ControlRow{"CloseBitBtn", HOLD(CloseBitBtn), {384, 36, 61, 21}, "CLOSE", kArial, 13, Plain, kBlack, X, N, H0, true, false},
        ControlRow{"NatHoldyCheckBox", HOLD(NatHoldyCheckBox), {12, 66, 180, 19}, "国民の祝日を自動で使う", kGothic, 13, Plain, kBlack, X, N, H1, true, true}),
    byName);
// clang-format on

// Beyond the rows above: no other control of a window takes the focus or shows a hint.
TEST_F(WindowsTest, FocusAndHintsOnlyOnTheControlsThatHaveThem) {
    // Both lists are complete: a widget too many fails the test just as a missing one does. Their
    // order does not matter.
    struct Expected {
        QWidget* window;
        std::vector<QWidget*> focus;
        std::vector<QWidget*> hints;
    };
    const std::vector<Expected> windows{
        {MainForm,
         {MainForm->CloseBitBtn, MainForm->VPosScrollBar, MainForm->HPosScrollBar, MainForm->DaySpcScrollBar,
          MainForm->TodayCheckBox, MainForm->OutlineCheckBox},
         {MainForm->OrgSpeedButton, MainForm->SpeedButton1, MainForm->Image3, MainForm->Label10,
          MainForm->Label1, MainForm->OutlineCheckBox}},
        {InfoDlg,
         {InfoDlg->OkBitBtn},
         {InfoDlg->Label10, InfoDlg->Label4, InfoDlg->Label5, InfoDlg->Label6, InfoDlg->Label7}},
        {HoldayDlg, {HoldayDlg->AddEdit, HoldayDlg->NatHoldyCheckBox}, {HoldayDlg->NatHoldyCheckBox}},
    };
    for (const Expected& e : windows) {
        std::vector<QWidget*> focus;
        std::vector<QWidget*> hints;
        // The search is recursive and also returns hidden widgets and those nested in panels and
        // group boxes.
        for (QWidget* w : e.window->findChildren<QWidget*>()) {
            // A dialog that has the window as its parent is found as a child, yet window() of its
            // widgets is the dialog itself. Without this check its fields and buttons would count
            // as the window's own.
            if (w->window() != e.window) {
                continue;  // the common dialogs
            }
            if (w->focusPolicy() != Qt::NoFocus) {
                focus.push_back(w);
            }
            if (!w->toolTip().isEmpty()) {
                hints.push_back(w);
            }
        }
        // findChildren follows the object tree and not the order of the lists above, so both sides
        // are sorted by address before they are compared. The argument is a copy, which leaves the
        // expected lists as they are.
        auto sorted = [](std::vector<QWidget*> v) {
            std::sort(v.begin(), v.end());
            return v;
        };
        // The window's object name is added because a mismatch would otherwise print only
        // pointers.
        EXPECT_EQ(sorted(focus), sorted(e.focus)) << e.window->objectName().toStdString();
        EXPECT_EQ(sorted(hints), sorted(e.hints)) << e.window->objectName().toStdString();
    }
    // From here on the exact wording counts. The two hints of MainForm that speak of リモクについて
    // differ in their brackets, so they cannot share one expected text.
    EXPECT_EQ(InfoDlg->Label10->toolTip(), QString::fromUtf8("「リモク」と呼んでください"));
    EXPECT_EQ(MainForm->Image3->toolTip(), QString::fromUtf8("クリックで「リモクについて」を表示します"));
    EXPECT_EQ(MainForm->Label10->toolTip(), QString::fromUtf8("クリックで [リモクについて] を表示します"));
    EXPECT_EQ(MainForm->OrgSpeedButton->toolTip(), QString::fromUtf8("元になる壁紙を指定します"));
    EXPECT_EQ(MainForm->SpeedButton1->toolTip(), QString::fromUtf8("曜日の色を初期化します"));
    EXPECT_EQ(MainForm->OutlineCheckBox->toolTip(),
              QString::fromUtf8("数字のまわりを黒か白で縁取りして、どんな壁紙の上でも読めるようにします"));
    EXPECT_EQ(HoldayDlg->NatHoldyCheckBox->toolTip(),
              QString::fromUtf8("固定設定を今年の祝日法どおりの国民の祝日にします"));
    // Only the beginning is compared, including the three spaces after the number; the row of this
    // label has nullptr as its text.
    EXPECT_TRUE(MainForm->Label1->text().startsWith(QStringLiteral("Ver 1.00   ")));
}

}  // namespace
}  // namespace rimok
