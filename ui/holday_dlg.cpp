// SPDX-License-Identifier: MIT
#include "ui/holday_dlg.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QValidator>

#include "base/messages.h"
#include "core/dates/fixed_holidays.h"
#include "core/dates/holidays.h"
#include "core/settings/settings.h"
#include "core/settings/settings_file.h"
#include "ui/application.h"
#include "ui/message_box.h"

namespace rimok {

THoldayDlg* HoldayDlg = nullptr;

namespace {

constexpr char kGothic[] = "ＭＳ ゴシック";

// The digits of months 2 to 9 are full-width, the others are not.
constexpr std::array<const char*, 12> kMonthCaptions{"1月",  "２月", "３月", "４月", "５月", "６月",
                                                     "７月", "８月", "９月", "10月", "11月", "12月"};

QString utf8(const char* text) {
    return QString::fromUtf8(text);
}

// The added list is a system text: only what code page 932 can write may be typed.
class Cp932Validator : public QValidator {
  public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        return toCp932(input.toStdString()) ? Acceptable : Invalid;
    }
};

}  // namespace

// The window's controls made in their tab order, each at its fixed place: one straight run of some 50
// lines with no decision in it, which reads as the window looks.
THoldayDlg::THoldayDlg(QWidget* parent)
    : FixedDialog(utf8("休日を追加設定する"), QPoint(313, 210), QSize(457, 89), parent) {
    HoldayDlg = this;
    setObjectName(QStringLiteral("HoldayDlg"));
    setFont(windowFont("System", 13));
    const QFont gothic = windowFont(kGothic, 13);
    const QFont arial = windowFont("Arial", 13);

    // Each button overlaps its neighbour by one pixel.
    for (int i = 0; i < 12; ++i) {
        QToolButton* button =
            makeSpeedButton(this, {12 + 36 * i, 8, 37, 21}, utf8(kMonthCaptions[i]), gothic);
        button->setCheckable(true);
        speedButtons_[i] = button;
        // Qt has already changed the button's state when it reports the click.
        connect(button, &QToolButton::clicked, this, [this, button] { SpeedButton1Click(button); });
    }

    Label1 = makeLabel(this, {4, 41, 57, 15}, utf8("固定設定"), gothic, Qt::AlignRight | Qt::AlignVCenter);
    FixPanel = makeSunkenPanel(this, {68, 40, 65, 17}, windowFont(kGothic, 13, Weight::Bold),
                               Qt::AlignLeft | Qt::AlignVCenter);
    Label2 = makeLabel(this, {136, 41, 57, 15}, utf8("追加設定"), gothic, Qt::AlignRight | Qt::AlignVCenter);
    AddEdit = new QLineEdit(this);
    AddEdit->setGeometry(200, 38, 81, 19);
    AddEdit->setFont(gothic);
    AddEdit->setValidator(new Cp932Validator(AddEdit));

    OkBitBtn = makeBitButton(this, {288, 36, 41, 21}, QStringLiteral("OK"), arial);
    AllBitBtn = makeBitButton(this, {336, 36, 41, 21}, QStringLiteral("ALL"), arial);
    setTextColour(AllBitBtn, QColor(0xFF, 0x00, 0x00));
    CloseBitBtn = makeBitButton(this, {384, 36, 61, 21}, QStringLiteral("CLOSE"), arial);
    for (QPushButton* button : {OkBitBtn, AllBitBtn, CloseBitBtn}) {
        button->setFocusPolicy(Qt::NoFocus);
    }
    // The row below the lists: the choice of the national holidays in place of the built-in table.
    NatHoldyCheckBox = new QCheckBox(utf8("国民の祝日を自動で使う"), this);
    NatHoldyCheckBox->setGeometry(12, 66, 180, 19);
    NatHoldyCheckBox->setFont(gothic);
    NatHoldyCheckBox->setFocusPolicy(Qt::StrongFocus);
    setTextColour(NatHoldyCheckBox, Qt::black);
    NatHoldyCheckBox->setToolTip(utf8("固定設定を今年の祝日法どおりの国民の祝日にします"));
    NatHoldyCheckBox->setChecked(Settings.NatHoldy);
    setTabOrder(AddEdit, NatHoldyCheckBox);
    connect(NatHoldyCheckBox, &QCheckBox::toggled, this,
            [this] { Guarded([this] { NatHoldyCheckBoxClick(); }); });

    AllBitBtn->installEventFilter(this);
    connect(OkBitBtn, &QPushButton::clicked, this, [this] { Guarded([this] { OkBitBtnClick(); }); });
    connect(AllBitBtn, &QPushButton::clicked, this, [this] { AllBitBtnClick(); });
    connect(CloseBitBtn, &QPushButton::clicked, this, [this] { CloseBitBtnClick(); });
    AddEdit->setFocus();

    FormCreate();
}

THoldayDlg::~THoldayDlg() {
    if (HoldayDlg == this) {
        HoldayDlg = nullptr;
    }
}

void THoldayDlg::FormCreate() {
    for (int m = 1; m <= 12; ++m) {
        MonthButtons[m] = speedButtons_[m - 1];
    }
}

void THoldayDlg::SpeedButton1Click(QToolButton* sender) {
    // One month at a time, but all may be up: a click on the button that is down has raised it.
    if (sender->isChecked()) {
        for (int m = 1; m <= 12; ++m) {
            if (MonthButtons[m] != sender) {
                MonthButtons[m]->setChecked(false);
            }
        }
    }
    for (int m = 1; m <= 12; ++m) {
        if (MonthButtons[m] == sender) {
            FixPanel->setText(shown(FixHoliday[m]));
            AddEdit->setText(shown(AddHoliday[m]));
            return;
        }
    }
}

void THoldayDlg::OkBitBtnClick() {
    QToolButton* down = nullptr;
    for (int m = 1; m <= 12 && !down; ++m) {
        if (MonthButtons[m]->isChecked()) {
            // The validator lets through only what code page 932 can write.
            const Text list(toCp932(AddEdit->text().toStdString()).value_or(std::string()));
            // A list that would stop every make of its month is refused here with the make's own
            // error; the old list stays, and so do the month and the text, to be put right.
            CheckAddedHolidayList(m, list);
            down = MonthButtons[m];
            AddHoliday[m] = list;
        }
    }
    AddEdit->clear();
    FixPanel->clear();
    if (down) {
        down->setChecked(false);
    }
}

void THoldayDlg::AllBitBtnClick() {
    ShowMessage(utf8(msg::kAllRightClick));
}

void THoldayDlg::AllBitBtnMouseDown(Qt::MouseButton button) {
    if (button != Qt::RightButton) {
        return;
    }
    for (int m = 1; m <= 12; ++m) {
        AddHoliday[m] = Text();
    }
    AddEdit->clear();
    SaveSettings();
    ShowMessage(utf8(msg::kAllCleared));
}

void THoldayDlg::CloseBitBtnClick() {
    close();
}

void THoldayDlg::NatHoldyCheckBoxClick() {
    Settings.NatHoldy = NatHoldyCheckBox->isChecked();
    SetFixHoliday();
    for (int m = 1; m <= 12; ++m) {
        if (MonthButtons[m]->isChecked()) {
            FixPanel->setText(shown(FixHoliday[m]));
            return;
        }
    }
}

void THoldayDlg::showEvent(QShowEvent* event) {
    // The settings file may have made the choice after the dialog was created; showing it changes nothing.
    const QSignalBlocker quiet(NatHoldyCheckBox);
    NatHoldyCheckBox->setChecked(Settings.NatHoldy);
    FixedDialog::showEvent(event);
}

bool THoldayDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == AllBitBtn && event->type() == QEvent::MouseButtonPress) {
        const auto button = static_cast<QMouseEvent*>(event)->button();
        Guarded([this, button] { AllBitBtnMouseDown(button); });
    }
    return FixedDialog::eventFilter(watched, event);
}

void THoldayDlg::keyPressEvent(QKeyEvent* event) {
    // No button is the default or the cancel button: Enter and Escape do nothing here.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    FixedDialog::keyPressEvent(event);
}

}  // namespace rimok
