// SPDX-License-Identifier: MIT
#pragma once
// The few kinds of control the three windows are built from, each placed and dressed exactly: every
// place, size and font size is in pixels, and nothing is laid out or rescaled by Qt.

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QWidget>

#include "base/text.h"

namespace rimok {

enum class Weight { Normal, Bold };
enum class Slant { Upright, Italic };

// A face name as the windows name it ("ＭＳ ゴシック", "MS Sans Serif", "Arial", "System"); the font
// substitutions installed at start map it to an installed face. `pixels` is the character height.
QFont windowFont(const char* face, int pixels, Weight weight = Weight::Normal, Slant slant = Slant::Upright);

// Sets the colour of a control's text (labels, buttons, check boxes, group box captions).
void setTextColour(QWidget* widget, const QColor& colour);

// A label of fixed size that does not grow with its text.
QLabel* makeLabel(QWidget* parent, const QRect& place, const QString& text, const QFont& font,
                  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);

// A panel with a lowered one-pixel bevel, showing a caption.
QLabel* makeSunkenPanel(QWidget* parent, const QRect& place, const QFont& font,
                        Qt::Alignment alignment = Qt::AlignCenter);

// The font sample: a sunken panel whose caption can show the ring that the day numbers get.
class SamplePanel : public QLabel {
    Q_OBJECT
  public:
    SamplePanel(QWidget* parent, const QRect& place, const QFont& font);
    void setOutlined(bool outlined);
    bool outlined() const { return outlined_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    bool outlined_ = false;
};

// A speed button: a flat-faced button that never takes the keyboard focus.
QToolButton* makeSpeedButton(QWidget* parent, const QRect& place, const QString& text, const QFont& font);

// A push button with a caption and no picture.
QPushButton* makeBitButton(QWidget* parent, const QRect& place, const QString& text, const QFont& font);

// A horizontal scroll bar whose keys move it as its mouse controls do: Left and Up as the left arrow,
// Right and Down as the right arrow, Page Up and Page Down as a click in the trough left and right of
// the thumb, Home and End to the two ends. Qt's own bar swaps Left and Right: its keys are inverted
// for the sake of vertical bars, where Up must lower the value.
class ScrollBar : public QScrollBar {
    Q_OBJECT
  public:
    explicit ScrollBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {}

  protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// A label that reports a click of the left mouse button released over it.
class ClickLabel : public QLabel {
    Q_OBJECT
  public:
    using QLabel::QLabel;
  signals:
    void clicked();

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// A panel with a caption and two bevels, as the banner of the unattended run: a single border line,
// a raised outer bevel, a gap of `borderWidth`, a lowered inner bevel; the caption left-aligned and
// centred vertically inside. Its font colour is the palette's WindowText.
class BannerPanel : public QFrame {
    Q_OBJECT
  public:
    BannerPanel(const QString& caption, int bevelWidth, int borderWidth, QWidget* parent);
    QString caption() const { return caption_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString caption_;
    int bevelWidth_;
    int borderWidth_;
};

// The fixed frame of every window: a title bar with the system menu and the close button, no
// minimise or maximise box, and a client area of exactly `clientSize`.
void setFixedDialogFrame(QWidget* window, Qt::WindowType kind, const QSize& clientSize);

// A dialog of fixed size shown at its fixed place on the screen. It has no cancel button, so
// Escape does not close it; the system menu and its own buttons do.
class FixedDialog : public QDialog {
    Q_OBJECT
  public:
    FixedDialog(const QString& title, const QPoint& place, const QSize& clientSize, QWidget* parent);

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QPoint place_;
    bool placed_ = false;
};

// A system text (code page 932) as shown on the screen.
inline QString shown(const Text& text) {
    return QString::fromStdString(toUtf8(text));
}

}  // namespace rimok
