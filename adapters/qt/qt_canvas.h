// SPDX-License-Identifier: MIT
#pragma once
// The drawing surface over the working picture: QPainter text drawn straight into the picture's pixels.

#include <QColor>
#include <QFont>
#include <QImage>
#include <functional>
#include <memory>

#include "base/picture.h"
#include "core/ports/canvas.h"

class QPainter;
class QString;

namespace rimok {

class QtCanvas : public Canvas {
  public:
    // Draws into `picture`'s pixels without copying them; the picture must keep its size and buffer
    // while the canvas lives. Positions are on the whole picture, of which `picture` may be a part.
    // `pixelsPerInch` turns font points into pixels.
    QtCanvas(Picture& picture, int pixelsPerInch);

    void setTransparentBackground() override;
    void setFontName(const Text& name) override;
    void setFontSize(std::int16_t points) override;
    void setFontStyle(std::uint8_t styleBits) override;
    void setFontColor(Colour colour) override;

    int textWidth(const Text& text) override;
    int textHeight(const Text& text) override;
    void textOut(int x, int y, const Text& text) override;
    void ringOut(int x, int y, const Text& text) override;

    const QFont& font() const { return font_; }

  private:
    // The characters of `text` with the cell's top-left corner at (x, y) of `painter`, in the font and
    // colour.
    void drawCharacters(QPainter& painter, int x, int y, const QString& text) const;

    QImage image_;
    QFont font_;
    QColor colour_;
    int left_;
    int top_;
    int pixelsPerInch_;
    bool transparent_ = false;
};

// What a colour value stands for: 0x00BBGGRR, or for -1 to -21 the system colour of that number, taken
// from the application's palette when a GUI application exists.
QColor qtColour(Colour colour);

// The classic colours of the 21 system colours, index 0 for -1: what a system colour is without a
// GUI application.
QColor classicSystemColour(int index);

// For World::canvasFor.
CanvasFactory qtCanvasFactory(int pixelsPerInch);

}  // namespace rimok
