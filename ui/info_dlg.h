// SPDX-License-Identifier: MIT
#pragma once
// The about dialog: the program's name and logo, the credits and a short note.

#include "ui/controls.h"

class QGroupBox;

namespace rimok {

class TInfoDlg : public FixedDialog {
    Q_OBJECT
  public:
    explicit TInfoDlg(QWidget* parent = nullptr);
    ~TInfoDlg() override;

    void OkBitBtnClick();

    QLabel* Image1;
    QLabel* Label10;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label7;
    QGroupBox* GroupBox1;
    QLabel* Label1;
    QPushButton* OkBitBtn;

  protected:
    void showEvent(QShowEvent* event) override;
};

extern TInfoDlg* InfoDlg;

}  // namespace rimok
