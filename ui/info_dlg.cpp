// SPDX-License-Identifier: MIT
#include "ui/info_dlg.h"

#include <QGroupBox>

#include "ui/pictures.h"

namespace rimok {

// Builds the about dialog and lets it be closed again. The constructor creates the controls at
// fixed pixel places, as children that Qt deletes with their parent, and records the dialog in
// this pointer. The main window tests the pointer before it runs the dialog modally, so the
// pointer must be null whenever no dialog exists; the destructor sees to that.
TInfoDlg* InfoDlg = nullptr;

namespace {

constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

QString utf8(const char* text) {
    return QString::fromUtf8(text);
}

}  // namespace

TInfoDlg::TInfoDlg(QWidget* parent)
    : FixedDialog(utf8("RIMOKについて"), QPoint(353, 317), QSize(387, 177), parent) {
    InfoDlg = this;
    setObjectName(QStringLiteral("InfoDlg"));
    setFont(windowFont("System", 13));

    Image1 = new QLabel(this);
    Image1->setGeometry(12, 4, 33, 35);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setPixmap(logoPicture(LogoForm::Tall));

    Label10 = makeLabel(this, {40, 6, 93, 25}, QStringLiteral("RIMOK"),
                        windowFont("MS Sans Serif", 24, Weight::Bold), kRight);
    setTextColour(Label10, QColor(0xFF, 0x00, 0x00));
    Label10->setToolTip(utf8("「リモク」と呼んでください"));

    const QFont lineFont = windowFont("MS Sans Serif", 13);
    // This line and the three below it differ in left edge and width but share one right edge,
    // where their text aligns: 144 + 229, 44 + 329, 104 + 269 and 20 + 353 all give 373.
    Label4 = makeLabel(this, {144, 14, 229, 17}, utf8("© 2026 The RIMOK developers"), lineFont, kRight);
    Label4->setToolTip(utf8("RIMOK の開発者たち (インターネットのどこか)"));
    Label5 = makeLabel(this, {44, 34, 329, 17}, QStringLiteral("Contact: the RIMOK project's issue tracker"),
                       lineFont, kRight);
    Label5->setToolTip(utf8("RIMOK プロジェクトの課題管理でお会いしましょう"));
    Label6 = makeLabel(this, {104, 50, 269, 17}, QStringLiteral("A wallpaper maker, free software (MIT)."),
                       lineFont, kRight);
    Label6->setToolTip(utf8("RIMOK は壁紙作成ソフトで、MIT ライセンスのフリーソフトです"));
    Label7 = makeLabel(this, {20, 66, 353, 17},
                       QStringLiteral("A Qt 6 application for Linux, written in C++20."), lineFont, kRight);
    Label7->setToolTip(utf8("RIMOK は C++20 で書かれた Linux 用の Qt 6 アプリケーションです"));

    GroupBox1 = new QGroupBox(QStringLiteral(" MESSAGE "), this);
    GroupBox1->setGeometry(8, 88, 369, 55);
    GroupBox1->setFont(lineFont);
    setTextColour(GroupBox1, Qt::black);
    // The place is relative to the group box, its parent: (12, 18) here is (20, 106) in the
    // dialog.
    Label1 = makeLabel(GroupBox1, {12, 18, 345, 29},
                       utf8(" 毎月の壁紙づくりにお使いください。ご意見やご感想をお待ちしています。"),
                       windowFont("ＭＳ ゴシック", 13), Qt::AlignLeft | Qt::AlignTop);
    Label1->setWordWrap(true);

    OkBitBtn = makeBitButton(this, {144, 152, 105, 21}, QStringLiteral("OK"), windowFont("Arial", 13));
    // The only control that takes the focus; Enter presses it.
    OkBitBtn->setDefault(true);
    OkBitBtn->setAutoDefault(true);
    OkBitBtn->setFocusPolicy(Qt::StrongFocus);
    connect(OkBitBtn, &QPushButton::clicked, this, [this] { OkBitBtnClick(); });
}

// Clears the pointer only while it still names this dialog, so destroying an older one leaves a
// newer one reachable.
TInfoDlg::~TInfoDlg() {
    if (InfoDlg == this) {
        InfoDlg = nullptr;
    }
}

// Runs at each opening, so the focus returns to the button even when the same dialog is shown
// again.
void TInfoDlg::showEvent(QShowEvent* event) {
    FixedDialog::showEvent(event);
    OkBitBtn->setFocus();
}

// Closing hides the dialog, which ends a running exec().
void TInfoDlg::OkBitBtnClick() {
    close();
}

}  // namespace rimok
