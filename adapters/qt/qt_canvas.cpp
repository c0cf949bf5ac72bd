// SPDX-License-Identifier: MIT
#include "adapters/qt/qt_canvas.h"

#include "adapters/qt/fonts.h"
#include "adapters/qt/outline_ring.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QString>

#include <cstdlib>

namespace rimok {

namespace {

// The old canvas's font before anything is set: the "System" face at the default height.
constexpr char kDefaultFace[] = "System";
constexpr int kDefaultPoints = 12;
// Face names were held in a 32-byte field with its closing zero.
constexpr std::size_t kMaxFaceBytes = 31;
// The background of text drawn while the background is still opaque: the canvas brush's white.
const QColor kOpaqueBackground(255, 255, 255);

QString toQString(const Text& text) {
    return QString::fromStdString(toUtf8(text));
}

// a * b / c rounded half away from zero, as the old platform's MulDiv.
int mulDiv(int a, int b, int c) {
    const long long product = static_cast<long long>(a) * b;
    const long long half = c / 2;
    return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

struct SystemColour {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
    QRgb classic;
};

// The 21 system colours in their order (-1 is index 0): the palette role that plays each part in a
// Qt application, and the classic value used when there is no GUI application to ask.
constexpr SystemColour kSystemColours[] = {
    {QPalette::Active, QPalette::Midlight, 0xC0C0C0},         // clScrollBar
    {QPalette::Active, QPalette::Dark, 0x008080},             // clBackground (the desktop)
    {QPalette::Active, QPalette::Highlight, 0x000080},        // clActiveCaption
    {QPalette::Disabled, QPalette::Highlight, 0x808080},      // clInactiveCaption
    {QPalette::Active, QPalette::Window, 0xC0C0C0},           // clMenu
    {QPalette::Active, QPalette::Base, 0xFFFFFF},             // clWindow
    {QPalette::Active, QPalette::Shadow, 0x000000},           // clWindowFrame
    {QPalette::Active, QPalette::WindowText, 0x000000},       // clMenuText
    {QPalette::Active, QPalette::Text, 0x000000},             // clWindowText
    {QPalette::Active, QPalette::HighlightedText, 0xFFFFFF},  // clCaptionText
    {QPalette::Active, QPalette::Window, 0xC0C0C0},           // clActiveBorder
    {QPalette::Inactive, QPalette::Window, 0xC0C0C0},         // clInactiveBorder
    {QPalette::Active, QPalette::Mid, 0x808080},              // clAppWorkSpace
    {QPalette::Active, QPalette::Highlight, 0x000080},        // clHighlight
    {QPalette::Active, QPalette::HighlightedText, 0xFFFFFF},  // clHighlightText
    {QPalette::Active, QPalette::Button, 0xC0C0C0},           // clBtnFace
    {QPalette::Active, QPalette::Dark, 0x808080},             // clBtnShadow
    {QPalette::Disabled, QPalette::Text, 0x808080},           // clGrayText
    {QPalette::Active, QPalette::ButtonText, 0x000000},       // clBtnText
    {QPalette::Disabled, QPalette::WindowText, 0xC0C0C0},     // clInactiveCaptionText
    {QPalette::Active, QPalette::Light, 0xFFFFFF},            // clBtnHighlight
};
constexpr int kSystemColourCount = static_cast<int>(std::size(kSystemColours));

}  // namespace

QColor classicSystemColour(int index) {
    if (index < 0 || index >= kSystemColourCount) {
        return QColor(0, 0, 0);
    }
    return QColor(kSystemColours[index].classic);
}

QColor qtColour(Colour colour) {
    if (colour < 0) {
        if (colour < -kSystemColourCount) {
            return QColor(0, 0, 0);  // the old system's lookup gave black for an unknown number
        }
        const int index = -colour - 1;
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            return classicSystemColour(index);
        }
        const SystemColour& entry = kSystemColours[index];
        return QGuiApplication::palette().color(entry.group, entry.role);
    }
    // A value with a high byte named a palette-relative colour; the picture has no palette to look
    // it up in, so its low three bytes are taken.
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

QtCanvas::QtCanvas(Picture& picture, int pixelsPerInch)
    : image_(reinterpret_cast<uchar*>(picture.pixels.data()), picture.width, picture.height,
             static_cast<qsizetype>(picture.width) * 4, QImage::Format_RGB32),
      font_(QString::fromLatin1(kDefaultFace)),
      colour_(0, 0, 0),
      left_(picture.left),
      top_(picture.top),
      pixelsPerInch_(pixelsPerInch) {
    // Metrics and pixels must not follow the desktop's font settings: the same settings make the same
    // picture everywhere. Grey antialiasing only, so that every inked pixel is the font colour mixed
    // with the picture beneath, never a coloured fringe; no kerning, as text widths are sums of
    // advances.
    font_.setHintingPreference(QFont::PreferFullHinting);
    font_.setStyleStrategy(
        static_cast<QFont::StyleStrategy>(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
    font_.setKerning(false);
    setFontSize(kDefaultPoints);
}

void QtCanvas::setTransparentBackground() {
    transparent_ = true;
}

void QtCanvas::setFontName(const Text& name) {
    if (name.empty()) {
        return;
    }
    font_.setFamily(toQString(Text(name.view().substr(0, kMaxFaceBytes))));
}

void QtCanvas::setFontSize(std::int16_t points) {
    if (points == 0) {
        points = kDefaultPoints;
    }
    const int pixels = mulDiv(points, pixelsPerInch_, 72);
    if (pixels > 0) {
        font_.setPixelSize(pixels);
        return;
    }
    // A negative size gave the old platform a positive height, which it took as the whole cell
    // (ascent + descent) rather than the characters' height. The cell grows in proportion to the
    // size, so one measurement at a moderate size gives it; hinting rounds each size's metrics on
    // its own, so a step or two down may still be needed. Huge sizes are never measured: their
    // metrics are unreliable, and a search over them would not end.
    constexpr int kReferencePixels = 100;
    const int cell = -pixels;
    QFont probe = font_;
    probe.setPixelSize(kReferencePixels);
    const int referenceCell = std::max(1, QFontMetrics(probe).height());
    int size = std::max(1, mulDiv(cell, kReferencePixels, referenceCell));
    for (int step = 0; step < 3 && size > 1 && size <= kReferencePixels * 10; ++step) {
        probe.setPixelSize(size);
        if (QFontMetrics(probe).height() <= cell) {
            break;
        }
        --size;
    }
    font_.setPixelSize(size);
}

void QtCanvas::setFontStyle(std::uint8_t styleBits) {
    rimok::setFontStyle(font_, styleBits);
}

void QtCanvas::setFontColor(Colour colour) {
    colour_ = qtColour(colour);
}

int QtCanvas::textWidth(const Text& text) {
    const QFontMetrics metrics(font_);
    int width = 0;
    for (const QChar c : toQString(text)) {
        width += metrics.horizontalAdvance(c);
    }
    return width;
}

int QtCanvas::textHeight(const Text&) {
    return QFontMetrics(font_).height();
}

void QtCanvas::drawCharacters(QPainter& painter, int x, int y, const QString& text) const {
    const QFontMetrics metrics(font_);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font_);
    painter.setPen(colour_);
    // Character by character on whole pixels, so that the drawn text is exactly as wide as measured.
    const int baseline = y + metrics.ascent();
    for (const QChar c : text) {
        painter.drawText(x, baseline, QString(c));
        x += metrics.horizontalAdvance(c);
    }
}

void QtCanvas::textOut(int x, int y, const Text& text) {
    if (image_.isNull()) {
        return;
    }
    QPainter painter(&image_);
    if (!transparent_) {
        painter.setBackgroundMode(Qt::OpaqueMode);
        painter.setBackground(kOpaqueBackground);
    }
    drawCharacters(painter, x - left_, y - top_, toQString(text));
}

void QtCanvas::ringOut(int x, int y, const Text& text) {
    if (image_.isNull()) {
        return;
    }
    const QString characters = toQString(text);
    const QFontMetrics metrics(font_);
    x -= left_;
    y -= top_;
    // The ink fills the cell (an underline or a strike-out runs its whole width) and can leave it (an
    // italic's overhang, a face's tall glyphs): the ring goes around both.
    QRect ink;
    int at = x;
    for (const QChar c : characters) {
        ink |= metrics.boundingRect(c).translated(at, y + metrics.ascent()).adjusted(-1, -1, 1, 1);
        at += metrics.horizontalAdvance(c);
    }
    ink |= QRect(x, y, at - x, metrics.height());
    QPainter painter(&image_);
    drawRing(painter, ink, metrics.height(), pixelsPerInch_, ringColourFor(colour_),
             [&](QPainter& mask) { drawCharacters(mask, x, y, characters); });
}

CanvasFactory qtCanvasFactory(int pixelsPerInch) {
    return [pixelsPerInch](Picture& picture) { return std::make_unique<QtCanvas>(picture, pixelsPerInch); };
}

}  // namespace rimok
