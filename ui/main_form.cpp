// SPDX-License-Identifier: MIT
#include "ui/main_form.h"

#include <sys/stat.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <QScreen>
#include <QScrollBar>
#include <QStringList>
#include <QTimer>
#include <array>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "adapters/qt/fonts.h"
#include "adapters/qt/qt_canvas.h"
#include "base/diagnostics.h"
#include "base/error.h"
#include "base/messages.h"
#include "core/maker/install_wallpaper.h"
#include "core/maker/monitor_pictures.h"
#include "core/maker/make_wallpaper.h"
#include "core/ports/installer.h"
#include "core/settings/setting_table.h"
#include "core/settings/settings.h"
#include "core/settings/wallpaper_folder.h"
#include "core/state/world.h"
#include "ui/application.h"
#include "ui/controls.h"
#include "ui/holday_dlg.h"
#include "ui/info_dlg.h"
#include "ui/message_box.h"
#include "ui/pictures.h"

namespace rimok {

TMainForm* MainForm = nullptr;
QString FirstArgument;

namespace {

constexpr char kGothic[] = "ＭＳ ゴシック";
constexpr char kSansSerif[] = "MS Sans Serif";
constexpr char kArial[] = "Arial";
constexpr char kSystem[] = "System";

const QColor kClRed(0xFF, 0x00, 0x00);
const QColor kClNavy(0x00, 0x00, 0x80);
const QColor kClBlue(0x00, 0x00, 0xFF);
const QColor kClGreen(0x00, 0x80, 0x00);
const QColor kClYellow(0xFF, 0xFF, 0x00);

// The window is laid out at 96 pixels per inch and not rescaled, so the font sample is too.
constexpr int kWindowPpi = 96;

// Points to pixels, rounded half away from zero as MulDiv rounds.
int pointsToPixels(int points) {
    const int magnitude = (std::abs(points) * kWindowPpi * 2 + 72) / 144;
    return points < 0 ? -magnitude : magnitude;
}

// The texts of the two distance labels for each edge.
struct PositionRow {
    const char* horizontal;
    const char* vertical;
};
constexpr std::array<PositionRow, 4> kPositionLabels{{
    {"画面左端からの距離", "画面上端からの距離"},  // ppLeft
    {"画面右端からの距離", "画面上端からの距離"},  // ppRight
    {"画面左端からの距離", "画面上端からの距離"},  // ppTop
    {"画面左端からの距離", "画面下端からの距離"},  // ppBottom
}};

Colour plainColour(const QColor& colour) {
    return colour.red() | colour.green() << 8 | colour.blue() << 16;
}

QString number(std::int16_t value) {
    return QString::number(value);
}

QString utf8(const char* text) {
    return QString::fromUtf8(text);
}

bool isExistingFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// The face's own name of the style of `font`: of its slant, the weight nearest the font's ("Book"
// rather than "ExtraLight" for a plain font). Empty when the face has no style of that slant.
QString ownStyleName(const QFont& font) {
    const QString family = font.family();
    QString nearest;
    int nearestDistance = 0;
    for (const QString& style : QFontDatabase::styles(family)) {
        const int distance = std::abs(QFontDatabase::weight(family, style) - font.weight());
        if (QFontDatabase::italic(family, style) == font.italic() &&
            (nearest.isEmpty() || distance < nearestDistance)) {
            nearest = style;
            nearestDistance = distance;
        }
    }
    return nearest;
}

void paintSwatch(QLabel* swatch, Colour colour) {
    QPalette palette = swatch->palette();
    palette.setColor(QPalette::Window, qtColour(colour));
    swatch->setPalette(palette);
}

// A slot that runs `handler` inside the dispatch guard, so that a failure ends in the error box.
template <typename Handler>
auto guarded(Handler handler) {
    return [handler] { Guarded(handler); };
}

// Desktops that forget the wallpaper when the session ends get the picture made earlier today again.
void reinstallExistingWallpaper() {
    const WallpaperInstaller* installer = TheWorld().installer;
    if (!installer || installer->keepsWallpaperAcrossLogins() || Settings.OrgPath.empty()) {
        return;
    }
    try {
        const std::string path = diskPath(WallpaperPath());
        if (isExistingFile(path)) {
            // Several monitors: each its picture of the last make, when they are all still there.
            const std::vector<MonitorPicture> monitors = ExistingMonitorPictures(path);
            monitors.empty() ? InstallAndReport(path, NoteOnStderr) : InstallAndReport(monitors, NoteOnStderr);
        }
    } catch (const std::exception& e) {
        NoteOnStderr(e.what());
    }
}

}  // namespace

bool isUnattendedArgument(const QString& firstArgument) {
    qsizetype end = 0;
    while (end < firstArgument.size() && firstArgument[end] > QChar(u' ') &&
           firstArgument[end] != QChar(0x7F)) {
        ++end;
    }
    const QString argument = firstArgument.left(end);
    return !argument.isEmpty() && QStringLiteral("-e-E").contains(argument);
}

TMainForm::TMainForm(QWidget* parent) : QWidget(parent), lastAcceptedColour_(Qt::black) {
    MainForm = this;
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("RIMOK"));
    // One row below the bottom row holds the outline's check box; every other control keeps its place.
    setFixedDialogFrame(this, Qt::Window, QSize(385, 303));
    setFont(windowFont(kSansSerif, 13));
    createPositionGroup();
    createDistanceControls();
    createColourGroup();
    createFontAndPictureControls();
    createBottomRow();
    createOutlineRow();
    createBanner();
    createComponents();

    setTabOrder(CloseBitBtn, VPosScrollBar);
    setTabOrder(VPosScrollBar, HPosScrollBar);
    setTabOrder(HPosScrollBar, DaySpcScrollBar);
    setTabOrder(DaySpcScrollBar, TodayCheckBox);
    setTabOrder(TodayCheckBox, OutlineCheckBox);
    CloseBitBtn->setFocus();

    FormCreate();
}

TMainForm::~TMainForm() {
    if (MainForm == this) {
        MainForm = nullptr;
    }
}

void TMainForm::createPositionGroup() {
    Panel5 = new QFrame(this);
    Panel5->setGeometry(16, 8, 145, 105);
    Panel5->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    const QPixmap row = positionRowPicture();
    const QPixmap column = positionColumnPicture();
    auto positionButton = [&](const QRect& place, const QPixmap& picture) {
        QToolButton* button = makeSpeedButton(Panel5, place, QString(), font());
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setIcon(QIcon(picture));
        button->setIconSize(picture.size());
        button->setCheckable(true);
        return button;
    };
    UpSpeedButton = positionButton({45, 8, 56, 20}, row);
    LeftSpeedButton = positionButton({12, 26, 25, 54}, column);
    DownSpeedButton = positionButton({45, 78, 56, 20}, row);
    RightSpeedButton = positionButton({108, 26, 25, 54}, column);
    // One down at a time; clicking the one that is down leaves it down.
    PositionButtons = new QButtonGroup(this);
    PositionButtons->setExclusive(true);
    for (QToolButton* button : {UpSpeedButton, LeftSpeedButton, DownSpeedButton, RightSpeedButton}) {
        PositionButtons->addButton(button);
    }
    connect(UpSpeedButton, &QToolButton::clicked, this, guarded([this] { UpSpeedButtonClick(); }));
    connect(LeftSpeedButton, &QToolButton::clicked, this, guarded([this] { LeftSpeedButtonClick(); }));
    connect(DownSpeedButton, &QToolButton::clicked, this, guarded([this] { DownSpeedButtonClick(); }));
    connect(RightSpeedButton, &QToolButton::clicked, this, guarded([this] { RightSpeedButtonClick(); }));

    MakeSpeedButton =
        makeSpeedButton(Panel5, {48, 36, 50, 35}, utf8("作成"), windowFont(kGothic, 15, Weight::Bold));
    setTextColour(MakeSpeedButton, kClRed);
    connect(MakeSpeedButton, &QToolButton::clicked, this, guarded([this] { MakeSpeedButtonClick(); }));
}

void TMainForm::createDistanceControls() {
    const QFont labelFont = windowFont(kGothic, 12);
    const QFont numberFont = windowFont(kSansSerif, 13, Weight::Bold);
    auto scrollBar = [this](const QRect& place, WindowRange range) {
        auto* bar = new ScrollBar(this);
        bar->setGeometry(place);
        bar->setRange(range.lowest, range.highest);
        bar->setSingleStep(1);
        bar->setPageStep(5);
        bar->setFocusPolicy(Qt::StrongFocus);
        return bar;
    };

    HPosLabel = makeLabel(this, {16, 126, 117, 15}, QString(), labelFont);
    HPosPanel = makeSunkenPanel(this, {136, 122, 45, 19}, numberFont);
    HPosScrollBar = scrollBar({16, 148, 157, 15}, WindowRangeOf(&SettingsRecord::XSpace));
    VposLabel = makeLabel(this, {16, 174, 117, 15}, QString(), labelFont);
    VPosPanel = makeSunkenPanel(this, {136, 170, 45, 19}, numberFont);
    VPosScrollBar = scrollBar({16, 196, 157, 15}, WindowRangeOf(&SettingsRecord::YSpace));
    Label6 = makeLabel(this, {184, 196, 49, 15}, utf8("字間隔"), windowFont(kGothic, 13), Qt::AlignCenter);
    DaySpcPanel = makeSunkenPanel(this, {239, 193, 33, 19}, numberFont);
    DaySpcScrollBar = scrollBar({280, 195, 89, 15}, WindowRangeOf(&SettingsRecord::DayClar));
    // A change of position, by the user or by the program, runs the change handler; setting the
    // position the bar already has runs nothing.
    connect(HPosScrollBar, &QScrollBar::valueChanged, this, guarded([this] { HPosScrollBarChange(); }));
    connect(VPosScrollBar, &QScrollBar::valueChanged, this, guarded([this] { VPosScrollBarChange(); }));
    connect(DaySpcScrollBar, &QScrollBar::valueChanged, this, guarded([this] { DaySpcScrollBarChange(); }));

    TodayCheckBox = new QCheckBox(utf8("今日を表示しない"), this);
    TodayCheckBox->setGeometry(244, 113, 133, 19);
    TodayCheckBox->setFont(windowFont(kGothic, 13));
    TodayCheckBox->setFocusPolicy(Qt::StrongFocus);
    setTextColour(TodayCheckBox, Qt::black);
    // Every change of state, also one made by the program, runs the click handler.
    connect(TodayCheckBox, &QCheckBox::toggled, this, guarded([this] { TodayCheckBoxClick(); }));
}

void TMainForm::createColourGroup() {
    GroupBox2 = new QGroupBox(this);
    GroupBox2->setGeometry(176, 4, 193, 103);
    GroupBox2->setFont(windowFont(kGothic, 12));

    auto button = [this](const QRect& place, const char* text, int pixels) {
        return makeSpeedButton(GroupBox2, place, utf8(text), windowFont(kGothic, pixels));
    };
    SpeedButton1 = button({28, 16, 60, 21}, "初期化", 12);
    SpeedButton1->setToolTip(utf8("曜日の色を初期化します"));
    TdySpeedButton = button({118, 16, 60, 21}, " 今日 ", 13);
    NorSpeedButton = button({28, 44, 60, 21}, "普通日", 12);
    HolSpeedButton = button({118, 44, 60, 21}, "休日", 12);
    SatSpeedButton = button({28, 72, 60, 21}, "土曜日", 13);
    SunSpeedButton = button({118, 72, 60, 21}, "日曜日", 12);

    auto swatch = [this](const QRect& place) {
        QLabel* panel = makeSunkenPanel(GroupBox2, place, GroupBox2->font());
        panel->setAutoFillBackground(true);
        paintSwatch(panel, 0x00FFFFFF);
        return panel;
    };
    NorPanel = swatch({8, 48, 13, 13});
    SatPanel = swatch({8, 76, 13, 13});
    TdyPanel = swatch({98, 20, 13, 13});
    HolPanel = swatch({98, 48, 13, 13});
    SunPanel = swatch({98, 76, 13, 13});

    connect(SpeedButton1, &QToolButton::clicked, this, guarded([this] { SpeedButton1Click(); }));
    connect(TdySpeedButton, &QToolButton::clicked, this, guarded([this] { TdySpeedButtonClick(); }));
    connect(NorSpeedButton, &QToolButton::clicked, this, guarded([this] { NorSpeedButtonClick(); }));
    connect(HolSpeedButton, &QToolButton::clicked, this, guarded([this] { HolSpeedButtonClick(); }));
    connect(SatSpeedButton, &QToolButton::clicked, this, guarded([this] { SatSpeedButtonClick(); }));
    connect(SunSpeedButton, &QToolButton::clicked, this, guarded([this] { SunSpeedButtonClick(); }));
}

void TMainForm::createFontAndPictureControls() {
    const QFont buttonFont = windowFont(kGothic, 13);
    FontSpeedButton = makeSpeedButton(this, {192, 138, 93, 21}, utf8("フォント選択"), buttonFont);
    FontPanel = new SamplePanel(this, {296, 140, 73, 43}, font());
    FontPanel->setText(QStringLiteral("123"));
    HoldaySpeedButton = makeSpeedButton(this, {192, 164, 93, 21}, utf8("休日の設定"), buttonFont);
    OrgSpeedButton = makeSpeedButton(this, {16, 222, 73, 21}, utf8("壁紙選択"), buttonFont);
    OrgSpeedButton->setToolTip(utf8("元になる壁紙を指定します"));
    OrgPanel =
        makeSunkenPanel(this, {96, 222, 273, 21}, windowFont(kGothic, 15), Qt::AlignLeft | Qt::AlignVCenter);

    connect(FontSpeedButton, &QToolButton::clicked, this, guarded([this] { FontSpeedButtonClick(); }));
    connect(HoldaySpeedButton, &QToolButton::clicked, this, guarded([this] { HoldaySpeedButtonClick(); }));
    connect(OrgSpeedButton, &QToolButton::clicked, this, guarded([this] { OrgSpeedButtonClick(); }));
}

void TMainForm::createBottomRow() {
    Image3 = new ClickLabel(this);
    Image3->setGeometry(24, 248, 29, 27);
    Image3->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image3->setPixmap(logoPicture(LogoForm::Small));
    Image3->setToolTip(utf8("クリックで「リモクについて」を表示します"));

    Label10 = new ClickLabel(QStringLiteral("RIMOK"), this);
    Label10->setGeometry(52, 250, 77, 23);
    Label10->setFont(windowFont(kSansSerif, 19, Weight::Bold));
    setTextColour(Label10, kClRed);
    Label10->setToolTip(utf8("クリックで [リモクについて] を表示します"));

    Label1 = makeLabel(this, {136, 256, 133, 16}, QStringLiteral("Ver 1.00   RIMOK team"),
                       windowFont(kArial, 12, Weight::Bold, Slant::Italic));
    setTextColour(Label1, kClNavy);
    Label1->setToolTip(QStringLiteral("Written by the RIMOK developers"));

    CloseBitBtn = makeBitButton(this, {284, 250, 85, 21}, utf8("閉じる"), windowFont(kGothic, 13));
    CloseBitBtn->setFocusPolicy(Qt::StrongFocus);
    // Enter presses the button that has the focus.
    CloseBitBtn->setAutoDefault(true);

    connect(Image3, &ClickLabel::clicked, this, guarded([this] { Label10Click(); }));
    connect(Label10, &ClickLabel::clicked, this, guarded([this] { Label10Click(); }));
    connect(CloseBitBtn, &QPushButton::clicked, this, guarded([this] { CloseBitBtnClick(); }));
}

void TMainForm::createOutlineRow() {
    OutlineCheckBox = new QCheckBox(utf8("数字を縁取りする"), this);
    OutlineCheckBox->setGeometry(16, 280, 133, 19);
    OutlineCheckBox->setFont(windowFont(kGothic, 13));
    OutlineCheckBox->setFocusPolicy(Qt::StrongFocus);
    setTextColour(OutlineCheckBox, Qt::black);
    OutlineCheckBox->setToolTip(utf8("数字のまわりを黒か白で縁取りして、どんな壁紙の上でも読めるようにします"));
    connect(OutlineCheckBox, &QCheckBox::toggled, this, guarded([this] { OutlineCheckBoxClick(); }));
}

void TMainForm::createBanner() {
    TopPanel = new BannerPanel(QStringLiteral("        RIMOK"), 3, 20, this);
    TopPanel->setGeometry(52, 62, 289, 135);
    TopPanel->setFont(windowFont(kSansSerif, 32, Weight::Bold));
    setTextColour(TopPanel, kClRed);

    const QFont lineFont = windowFont(kArial, 13, Weight::Bold, Slant::Italic);
    InfoLabel = makeLabel(TopPanel, {40, 32, 209, 18}, QStringLiteral("Now printing the wallpaper..."),
                          lineFont, Qt::AlignCenter);
    setTextColour(InfoLabel, kClBlue);
    InfoLabel->hide();
    Label3 = makeLabel(TopPanel, {32, 88, 221, 15}, QStringLiteral("Calendar wallpaper by RIMOK team"),
                       lineFont, Qt::AlignCenter);
    setTextColour(Label3, kClGreen);
    Image2 = new QLabel(TopPanel);
    Image2->setGeometry(64, 47, 41, 35);
    Image2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image2->setPixmap(logoPicture(LogoForm::Tall));
    TopPanel->hide();

    // Holds the working picture's place in the window; the picture itself lives with the maker.
    Image1 = new QLabel(this);
    Image1->setGeometry(20, 350, 369, 210);
    Image1->hide();
}

void TMainForm::createComponents() {
    FontDialog1 = new QFontDialog(windowFont(kSystem, 13), this);
    FontDialog1->setOption(QFontDialog::DontUseNativeDialog);
    ColorDialog1 = new QColorDialog(this);
    ColorDialog1->setOption(QColorDialog::DontUseNativeDialog);
    // Qt's own file dialog: its name filters match in either letter case, so "*.BMP" finds a.bmp too.
    OpenDialog1 = new QFileDialog(this);
    OpenDialog1->setOption(QFileDialog::DontUseNativeDialog);
    OpenDialog1->setFileMode(QFileDialog::ExistingFile);
    OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    Timer1 = new QTimer(this);
    Timer1->setInterval(3000);
    connect(Timer1, &QTimer::timeout, this, guarded([this] { Timer1Timer(); }));
}

void TMainForm::FormCreate() {
    Guarded([this] {
        // The record holds the run's starting settings (StartProgram). The right edge is the default;
        // its button stays down when the record holds no valid edge.
        RightSpeedButton->setChecked(true);
        ShowPosition();
        ShowColorsAndFont();
    });
}

void TMainForm::activateFromOtherCopy() {
    show();
    raise();
    activateWindow();
}

void TMainForm::ShowPosition() {
    static constexpr std::array<QToolButton * TMainForm::*, 4> kButtons{
        &TMainForm::LeftSpeedButton, &TMainForm::RightSpeedButton, &TMainForm::UpSpeedButton,
        &TMainForm::DownSpeedButton};
    // Only the four edges have a meaning; any other value leaves the buttons and labels as they are.
    if (Settings.PrntPos >= ppLeft && Settings.PrntPos <= ppBottom) {
        (this->*kButtons[Settings.PrntPos])->setChecked(true);
        HPosLabel->setText(utf8(kPositionLabels[Settings.PrntPos].horizontal));
        VposLabel->setText(utf8(kPositionLabels[Settings.PrntPos].vertical));
    }
    HPosPanel->setText(number(Settings.XSpace));
    VPosPanel->setText(number(Settings.YSpace));
    // A value outside the bar's range puts the bar at the nearer end; when that moves the bar, its change
    // handler writes the capped value back.
    HPosScrollBar->setValue(Settings.XSpace);
    VPosScrollBar->setValue(Settings.YSpace);
    showBasePicture();
    DaySpcScrollBar->setValue(Settings.DayClar);
    DaySpcPanel->setText(number(Settings.DayClar));
    TodayCheckBox->setChecked(Settings.NoToday);
}

void TMainForm::ShowColorsAndFont() {
    paintSwatch(NorPanel, Settings.NorDayC);
    paintSwatch(SatPanel, Settings.SatDayC);
    paintSwatch(SunPanel, Settings.SunDayC);
    paintSwatch(HolPanel, Settings.HolDayC);
    paintSwatch(TdyPanel, Settings.TdyDayC);

    QFont sample = FontPanel->font();
    if (!Settings.FntName.empty()) {
        sample.setFamily(shown(Settings.FntName));
    }
    const int pixels = std::abs(pointsToPixels(Settings.FntSize));
    if (pixels > 0) {
        sample.setPixelSize(pixels);
    }
    setFontStyle(sample, Settings.FntStyl);
    FontPanel->setFont(sample);
    FontPanel->setOutlined(Settings.Outline);
    OutlineCheckBox->setChecked(Settings.Outline);
}

void TMainForm::setPosition(std::int16_t position) {
    Settings.PrntPos = position;
    ShowPosition();
}

void TMainForm::LeftSpeedButtonClick() {
    setPosition(ppLeft);
}
void TMainForm::RightSpeedButtonClick() {
    setPosition(ppRight);
}
void TMainForm::UpSpeedButtonClick() {
    setPosition(ppTop);
}
void TMainForm::DownSpeedButtonClick() {
    setPosition(ppBottom);
}

void TMainForm::HPosScrollBarChange() {
    Settings.XSpace = static_cast<std::int16_t>(HPosScrollBar->value());
    HPosPanel->setText(number(Settings.XSpace));
}

void TMainForm::VPosScrollBarChange() {
    Settings.YSpace = static_cast<std::int16_t>(VPosScrollBar->value());
    VPosPanel->setText(number(Settings.YSpace));
}

void TMainForm::DaySpcScrollBarChange() {
    Settings.DayClar = static_cast<std::int16_t>(DaySpcScrollBar->value());
    DaySpcPanel->setText(number(Settings.DayClar));
}

void TMainForm::chooseDayColour(Colour& setting, QLabel* swatch) {
    ColorDialog1->setCurrentColor(lastAcceptedColour_);
    if (ColorDialog1->exec() != QDialog::Accepted) {
        return;
    }
    lastAcceptedColour_ = ColorDialog1->selectedColor();
    setting = plainColour(lastAcceptedColour_);
    paintSwatch(swatch, setting);
}

void TMainForm::NorSpeedButtonClick() {
    chooseDayColour(Settings.NorDayC, NorPanel);
}
void TMainForm::SatSpeedButtonClick() {
    chooseDayColour(Settings.SatDayC, SatPanel);
}
void TMainForm::SunSpeedButtonClick() {
    chooseDayColour(Settings.SunDayC, SunPanel);
}
void TMainForm::HolSpeedButtonClick() {
    chooseDayColour(Settings.HolDayC, HolPanel);
}
void TMainForm::TdySpeedButtonClick() {
    chooseDayColour(Settings.TdyDayC, TdyPanel);
}

void TMainForm::SpeedButton1Click() {
    ResetDayColors();
    ShowColorsAndFont();
}

void TMainForm::FontSpeedButtonClick() {
    QFont current = FontDialog1->currentFont();
    if (!Settings.FntName.empty()) {
        // The dialog lists installed faces and ignores the substitutions: hand it the face that the
        // name stands for, or it would show (and return) an unrelated one.
        current.setFamily(QFontInfo(QFont(shown(Settings.FntName))).family());
    }
    if (Settings.FntSize > 0) {
        current.setPointSize(Settings.FntSize);
    }
    setFontStyle(current, Settings.FntStyl);
    // Qt's dialog finds the style to show by the font's style name, which Qt makes in the language of
    // its translation ("斜体") while the list holds the face's own names ("Italic"); finding none, it
    // would show the first, and a plain font would come back "Bold Italic". The face's own name of the
    // style is found here instead.
    current.setStyleName(ownStyleName(current));
    FontDialog1->setCurrentFont(current);
    if (FontDialog1->exec() != QDialog::Accepted) {
        return;
    }
    const QFont chosen = FontDialog1->selectedFont();
    // A face whose name has no code page 932 form could not be stored; the old face stays.
    if (auto name = textFromUtf8(chosen.family().toStdString())) {
        Settings.FntName = *name;
    }
    const int points =
        chosen.pointSize() > 0 ? chosen.pointSize() : (chosen.pixelSize() * 72 + 48) / kWindowPpi;
    Settings.FntSize = static_cast<std::int16_t>(points);
    // The dialog offers bold and italic only for faces that have such a style of their own; for the
    // others (the gothic faces have only Regular) the choice cannot be made there, and stays as it was.
    bool canBold = false;
    bool canItalic = false;
    for (const QString& style : QFontDatabase::styles(chosen.family())) {
        canBold = canBold || QFontDatabase::bold(chosen.family(), style);
        canItalic = canItalic || QFontDatabase::italic(chosen.family(), style);
    }
    const bool bold = canBold ? chosen.bold() : (Settings.FntStyl & fsBold);
    const bool italic = canItalic ? chosen.italic() : (Settings.FntStyl & fsItalic);
    Settings.FntStyl = static_cast<std::uint8_t>((bold ? fsBold : 0) | (italic ? fsItalic : 0) |
                                                 (chosen.underline() ? fsUnderline : 0) |
                                                 (chosen.strikeOut() ? fsStrikeOut : 0));
    ShowColorsAndFont();
}

void TMainForm::OrgSpeedButtonClick() {
    OpenDialog1->setWindowTitle(utf8("日付を書き込む壁紙を選んでください"));
    // First every picture that loads, chosen as the dialog opens; then BMP alone, as it always was.
    QStringList patterns;
    for (const Text& extension : ReadablePictureExtensions()) {
        patterns.push_back(QStringLiteral("*.") + QString::fromStdString(extension.bytes()));
    }
    const QString allPictures = utf8("画像ファイル (%1)").arg(patterns.join(QLatin1Char(' ')));
    OpenDialog1->setNameFilters({allPictures, utf8("BMP ファイル (*.BMP)")});
    OpenDialog1->selectNameFilter(allPictures);
    // The dialog starts from its previous choice: that file's folder, with the file selected. Qt's
    // dialog keeps only the folder it last showed, not the one of a path typed into it.
    if (!lastChosenFile_.isEmpty()) {
        OpenDialog1->setDirectory(QFileInfo(lastChosenFile_).absolutePath());
        OpenDialog1->selectFile(lastChosenFile_);
    }
    if (OpenDialog1->exec() != QDialog::Accepted || OpenDialog1->selectedFiles().isEmpty()) {
        return;
    }
    lastChosenFile_ = OpenDialog1->selectedFiles().constFirst();
    const std::string path = lastChosenFile_.toStdString();
    try {
        const Text chosen = StorablePath(path);
        RefuseBaseThatIsItsOutput(chosen);
        Settings.OrgPath = chosen;
    } catch (const RimokError& refused) {
        // A path the settings cannot hold is refused here, where the user can choose another; it would
        // otherwise be cut or mangled on its way to the settings file. So is a picture that the make
        // would save over.
        showMessageHere(QString::fromUtf8(refused.what()));
        return;
    }
    showBasePicture();
}

void TMainForm::showBasePicture() {
    OrgPanel->setText(shown(Settings.OrgPath));
    // A picture in a folder the user cannot write (the system's wallpapers) gets its wallpaper in the
    // data folder; the panel's hint says where, as nothing else in the window would.
    const std::string_view path = Settings.OrgPath.view();
    const std::optional<std::string> moved =
        Settings.OrgPath.empty() ? std::nullopt : MovedWallpaperFolder(path.substr(0, folderPartLength(path)));
    OrgPanel->setToolTip(moved ? utf8("このフォルダーには書き込めないため、壁紙は %1 に作ります")
                                     .arg(QString::fromStdString(*moved + kWallpaperFileName))
                               : QString());
}

void TMainForm::MakeSpeedButtonClick() {
    if (Settings.OrgPath.empty()) {
        showMessageHere(utf8(msg::kChooseWallpaper));
        return;
    }
    if (!isExistingFile(diskPath(Settings.OrgPath))) {
        showMessageHere(utf8(msg::kWallpaperNotFound));
        return;
    }
    TakeTodayAfresh();
    MakeWallpaper();
}

// The box's state becomes NoToday. It runs on every change of state, the user's and the program's
// (ShowPosition's) alike, and it never sets the box itself: showing NoToday in the box cannot run
// it again, and box and NoToday cannot part.
void TMainForm::TodayCheckBoxClick() {
    Settings.NoToday = TodayCheckBox->isChecked();
}

// As the today box: the box's state becomes Outline, and the sample shows it.
void TMainForm::OutlineCheckBoxClick() {
    Settings.Outline = OutlineCheckBox->isChecked();
    FontPanel->setOutlined(Settings.Outline);
}

void TMainForm::HoldaySpeedButtonClick() {
    if (HoldayDlg) {
        HoldayDlg->exec();
        activateLater();
    }
}

void TMainForm::Label10Click() {
    if (InfoDlg) {
        InfoDlg->exec();
        activateLater();
    }
}

void TMainForm::CloseBitBtnClick() {
    close();
}

void TMainForm::showMessageHere(const QString& text) {
    ShowMessage(text);
    activateLater();
}

void TMainForm::activateLater() {
    QMetaObject::invokeMethod(
        this, [this] { FormActivate(); }, Qt::QueuedConnection);
}

void TMainForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
    if (!shownBefore_) {
        shownBefore_ = true;
        activateLater();
    }
}

void TMainForm::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    emit closed();
}

void TMainForm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Back on another date (the window stayed open over midnight): the holiday dialog shows that
    // day's lists.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        Guarded([] { TakeTodayAfresh(); });
    }
}

void TMainForm::FormActivate() {
    Guarded([this] {
        // Among the pending events is the painting of the window just shown.
        QCoreApplication::processEvents();
        if (!isUnattendedArgument(FirstArgument)) {
            return;
        }
        TopPanel->show();
        TakeTodayAfresh();
        if (Settings.TodayText != Settings.LastMakDate) {
            InfoLabel->show();
            setTextColour(TopPanel, kClYellow);
            // The run does not return to the event loop until it ends: show the banner now.
            TopPanel->repaint();
            // A failure shows its box; once that is closed the run ends as any other, so that no
            // run waits on a person, with an exit code that says it failed.
            if (!Guarded([] { MakeWallpaper(); })) {
                unattendedRunFailed_ = true;
            }
        } else {
            reinstallExistingWallpaper();
        }
        if (!Timer1->isActive()) {
            Timer1->start();
        }
    });
}

void TMainForm::Timer1Timer() {
    Timer1->stop();
    close();
}

}  // namespace rimok
