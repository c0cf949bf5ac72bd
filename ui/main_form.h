// SPDX-License-Identifier: MIT
#pragma once
// The main window: every control shows one field of the settings record and every handler writes
// that field directly. It also carries the banner of the unattended run and the hidden picture holder.

#include <QWidget>
#include <cstdint>

#include "core/ports/canvas.h"

class QButtonGroup;
class QCheckBox;
class QColorDialog;
class QFileDialog;
class QFontDialog;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QScrollBar;
class QTimer;
class QToolButton;

namespace rimok {

class BannerPanel;
class ClickLabel;
class SamplePanel;

class TMainForm : public QWidget {
    Q_OBJECT
  public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // A second copy asked for this window: bring it forward.
    void activateFromOtherCopy();

    // The program's exit code: 1 once an unattended run failed to make its wallpaper, else 0.
    int exitCode() const { return unattendedRunFailed_ ? 1 : 0; }

    // The window pulls the record into its controls; its handlers push the controls into the record.
    void ShowPosition();
    void ShowColorsAndFont();

    // Position group.
    QFrame* Panel5;
    QToolButton* UpSpeedButton;
    QToolButton* LeftSpeedButton;
    QToolButton* DownSpeedButton;
    QToolButton* RightSpeedButton;
    QButtonGroup* PositionButtons;
    QToolButton* MakeSpeedButton;
    // Distances, spacing and today.
    QLabel* HPosLabel;
    QLabel* HPosPanel;
    QScrollBar* HPosScrollBar;
    QLabel* VposLabel;
    QLabel* VPosPanel;
    QScrollBar* VPosScrollBar;
    QLabel* Label6;
    QLabel* DaySpcPanel;
    QScrollBar* DaySpcScrollBar;
    QCheckBox* TodayCheckBox;
    // Colours.
    QGroupBox* GroupBox2;
    QToolButton* SpeedButton1;
    QToolButton* TdySpeedButton;
    QToolButton* NorSpeedButton;
    QToolButton* HolSpeedButton;
    QToolButton* SatSpeedButton;
    QToolButton* SunSpeedButton;
    QLabel* NorPanel;
    QLabel* SatPanel;
    QLabel* TdyPanel;
    QLabel* HolPanel;
    QLabel* SunPanel;
    // Font, holidays and base picture.
    QToolButton* FontSpeedButton;
    SamplePanel* FontPanel;
    QToolButton* HoldaySpeedButton;
    QToolButton* OrgSpeedButton;
    QLabel* OrgPanel;
    // Bottom row.
    ClickLabel* Image3;
    ClickLabel* Label10;
    QLabel* Label1;
    QPushButton* CloseBitBtn;
    // The row below: the day numbers with a ring around them (Settings.Outline).
    QCheckBox* OutlineCheckBox;
    // Banner of the unattended run.
    BannerPanel* TopPanel;
    QLabel* InfoLabel;
    QLabel* Label3;
    QLabel* Image2;
    // Picture holder, outside the client area and never seen.
    QLabel* Image1;
    // Kept for the whole run, so that each remembers its last state.
    QFontDialog* FontDialog1;
    QColorDialog* ColorDialog1;
    QFileDialog* OpenDialog1;
    QTimer* Timer1;

    // Handlers.
    void LeftSpeedButtonClick();
    void RightSpeedButtonClick();
    void UpSpeedButtonClick();
    void DownSpeedButtonClick();
    void HPosScrollBarChange();
    void VPosScrollBarChange();
    void DaySpcScrollBarChange();
    void NorSpeedButtonClick();
    void SatSpeedButtonClick();
    void SunSpeedButtonClick();
    void HolSpeedButtonClick();
    void TdySpeedButtonClick();
    void SpeedButton1Click();
    void FontSpeedButtonClick();
    void OrgSpeedButtonClick();
    void MakeSpeedButtonClick();
    void TodayCheckBoxClick();
    void OutlineCheckBoxClick();
    void HoldaySpeedButtonClick();
    void Label10Click();
    void CloseBitBtnClick();
    void FormActivate();
    void Timer1Timer();

  signals:
    // The window was closed: by its close button, its system menu or the timer of the unattended run.
    void closed();

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void FormCreate();
    void createPositionGroup();
    void createDistanceControls();
    void createColourGroup();
    void createFontAndPictureControls();
    void createBottomRow();
    void createOutlineRow();
    void createBanner();
    void createComponents();
    void setPosition(std::int16_t position);
    // The base picture's path in its panel, and where its wallpaper goes when not beside it.
    void showBasePicture();
    // One of the five colour buttons: the colour dialog, then the setting and its swatch.
    void chooseDayColour(Colour& setting, QLabel* swatch);
    // A message of this window; the window becomes active again when it closes.
    void showMessageHere(const QString& text);
    // Runs the activation handler once the event in progress has been handled.
    void activateLater();

    // The colour dialog opens with the colour last accepted, as a dialog that keeps its own state.
    QColor lastAcceptedColour_;
    // The file last accepted in the open dialog, where it opens next time.
    QString lastChosenFile_;
    bool shownBefore_ = false;
    bool unattendedRunFailed_ = false;
};

extern TMainForm* MainForm;

// The first command-line argument as the program was given it. Qt's application object takes the
// options it knows (-reverse, -style ...) out of the command line, which would make a later argument
// the first one.
extern QString FirstArgument;

// The first command-line argument selects the unattended run when it is not empty and occurs inside
// "-e-E". Arguments are separated by blanks and control characters; there is no quoting.
bool isUnattendedArgument(const QString& firstArgument);

}  // namespace rimok
