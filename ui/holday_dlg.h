// SPDX-License-Identifier: MIT
#pragma once
// The holiday settings dialog: shows a month's fixed holidays, edits its added holidays, and clears all
// added lists at once. It keeps no state beyond its controls, which stay as left between openings.

#include <array>

#include "ui/controls.h"

class QCheckBox;
class QLineEdit;

namespace rimok {

class THoldayDlg : public FixedDialog {
    Q_OBJECT
  public:
    explicit THoldayDlg(QWidget* parent = nullptr);
    ~THoldayDlg() override;

    void SpeedButton1Click(QToolButton* sender);
    void OkBitBtnClick();
    void AllBitBtnClick();
    void AllBitBtnMouseDown(Qt::MouseButton button);
    void CloseBitBtnClick();
    void NatHoldyCheckBoxClick();

    // MonthButtons[m] is the button of month m; index 0 is unused.
    std::array<QToolButton*, 13> MonthButtons{};
    QLabel* Label1;
    QLabel* FixPanel;
    QLabel* Label2;
    QLineEdit* AddEdit;
    QPushButton* OkBitBtn;
    QPushButton* AllBitBtn;
    QPushButton* CloseBitBtn;
    // Ticked: the fixed lists are the national holidays of the current year (Settings.NatHoldy).
    QCheckBox* NatHoldyCheckBox;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void FormCreate();

    std::array<QToolButton*, 12> speedButtons_{};  // SpeedButton1 to SpeedButton12
};

extern THoldayDlg* HoldayDlg;

}  // namespace rimok
