// SPDX-License-Identifier: MIT
#include "ui/controls.h"

#include <qdrawutil.h>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include "adapters/qt/outline_ring.h"

namespace rimok {

namespace {

void dressLabel(QLabel* label, const QRect& place, const QFont& font, Qt::Alignment alignment) {
    label->setGeometry(place);
    label->setFont(font);
    label->setAlignment(alignment);
    setTextColour(label, Qt::black);
}

void dressSunkenPanel(QLabel* panel, const QRect& place, const QFont& font, Qt::Alignment alignment) {
    dressLabel(panel, place, font, alignment);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(1);
}

}  // namespace

QFont windowFont(const char* face, int pixels, Weight weight, Slant slant) {
    QFont font(QString::fromUtf8(face));
    font.setPixelSize(pixels);
    font.setBold(weight == Weight::Bold);
    font.setItalic(slant == Slant::Italic);
    return font;
}

void setTextColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

QLabel* makeLabel(QWidget* parent, const QRect& place, const QString& text, const QFont& font,
                  Qt::Alignment alignment) {
    auto* label = new QLabel(text, parent);
    dressLabel(label, place, font, alignment);
    return label;
}

QLabel* makeSunkenPanel(QWidget* parent, const QRect& place, const QFont& font, Qt::Alignment alignment) {
    auto* panel = new QLabel(parent);
    dressSunkenPanel(panel, place, font, alignment);
    return panel;
}

SamplePanel::SamplePanel(QWidget* parent, const QRect& place, const QFont& font) : QLabel(parent) {
    dressSunkenPanel(this, place, font, Qt::AlignCenter);
}

void SamplePanel::setOutlined(bool outlined) {
    if (outlined != outlined_) {
        outlined_ = outlined;
        update();
    }
}

void SamplePanel::paintEvent(QPaintEvent* event) {
    if (!outlined_) {
        QLabel::paintEvent(event);
        return;
    }
    QFrame::paintEvent(event);  // the bevel
    QPainter painter(this);
    const QRect box = contentsRect();
    painter.setClipRect(box);
    const QColor textColour = palette().color(QPalette::WindowText);
    // The ring goes under the caption, drawn by the same call both times so that the two match.
    const auto caption = [&](QPainter& on) {
        on.setFont(font());
        on.setPen(textColour);
        on.drawText(box, static_cast<int>(alignment()), text());
    };
    // The widget's painter counts logical pixels, which Qt itself scales to the monitor.
    drawRing(painter, box, QFontMetrics(font()).height(), 96, ringColourFor(textColour), caption);
    caption(painter);
}

QToolButton* makeSpeedButton(QWidget* parent, const QRect& place, const QString& text, const QFont& font) {
    auto* button = new QToolButton(parent);
    button->setGeometry(place);
    button->setText(text);
    button->setFont(font);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    setTextColour(button, Qt::black);
    return button;
}

QPushButton* makeBitButton(QWidget* parent, const QRect& place, const QString& text, const QFont& font) {
    auto* button = new QPushButton(text, parent);
    button->setGeometry(place);
    button->setFont(font);
    button->setAutoDefault(false);
    setTextColour(button, Qt::black);
    return button;
}

void ScrollBar::keyPressEvent(QKeyEvent* event) {
    SliderAction action = SliderNoAction;
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
            action = SliderSingleStepSub;
            break;
        case Qt::Key_Right:
        case Qt::Key_Down:
            action = SliderSingleStepAdd;
            break;
        case Qt::Key_PageUp:
            action = SliderPageStepSub;
            break;
        case Qt::Key_PageDown:
            action = SliderPageStepAdd;
            break;
        case Qt::Key_Home:
            action = SliderToMinimum;
            break;
        case Qt::Key_End:
            action = SliderToMaximum;
            break;
        default:
            QScrollBar::keyPressEvent(event);
            return;
    }
    triggerAction(action);
    event->accept();
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
    }
}

BannerPanel::BannerPanel(const QString& caption, int bevelWidth, int borderWidth, QWidget* parent)
    : QFrame(parent), caption_(caption), bevelWidth_(bevelWidth), borderWidth_(borderWidth) {
    setAutoFillBackground(true);
}

void BannerPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QRect r = rect();
    p.setPen(Qt::black);
    p.drawRect(r.adjusted(0, 0, -1, -1));
    r.adjust(1, 1, -1, -1);
    qDrawShadePanel(&p, r, palette(), false, bevelWidth_);
    r.adjust(bevelWidth_ + borderWidth_, bevelWidth_ + borderWidth_, -bevelWidth_ - borderWidth_,
             -bevelWidth_ - borderWidth_);
    qDrawShadePanel(&p, r, palette(), true, bevelWidth_);
    p.setFont(font());
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(r.adjusted(bevelWidth_, bevelWidth_, -bevelWidth_, -bevelWidth_),
               Qt::AlignLeft | Qt::AlignVCenter, caption_);
}

void setFixedDialogFrame(QWidget* window, Qt::WindowType kind, const QSize& clientSize) {
    window->setWindowFlags(kind | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint);
    window->setFixedSize(clientSize);
}

namespace {

// A fixed place counts from the primary monitor's top-left corner: on a desktop of several monitors
// the desktop's 0,0 may lie on none of them, or on a side monitor.
QPoint onPrimaryMonitor(const QPoint& place) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? place + screen->geometry().topLeft() : place;
}

}  // namespace

FixedDialog::FixedDialog(const QString& title, const QPoint& place, const QSize& clientSize, QWidget* parent)
    : QDialog(parent), place_(place) {
    setWindowTitle(title);
    setFixedDialogFrame(this, Qt::Dialog, clientSize);
    setModal(true);
    // The dialog's place is the whole window's, title bar and frame included. Moved before its window
    // exists, Qt asks the window manager to put the frame there; moved later, the first time, before
    // the frame is known, it would place the client area and leave the title bar above the place.
    move(onPrimaryMonitor(place_));
}

void FixedDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // At every later opening, back to its place (Qt knows the frame by then).
    if (placed_) {
        move(onPrimaryMonitor(place_));
    }
    placed_ = true;
}

void FixedDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace rimok
