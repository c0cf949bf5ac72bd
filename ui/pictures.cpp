// SPDX-License-Identifier: MIT
#include "ui/pictures.h"

#include <QImage>
#include <QPainter>
#include <array>
#include <string_view>

namespace rimok {

namespace {

// The palette the pictures keep to.
const QColor kNavy(0x00, 0x00, 0x80);
const QColor kRed(0xFF, 0x00, 0x00);
const QColor kDarkGrey(0x80, 0x80, 0x80);

// A 5 x 7 pixel font for the digits and the dot: one string of five cells per row, '#' is ink.
struct Glyph {
    std::array<std::string_view, 7> rows;
};

const Glyph& glyphFor(char c) {
    static const Glyph digits[] = {
        {{".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},  // 0
        {{"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},  // 1
        {{".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},  // 2
        {{"####.", "....#", "....#", ".###.", "....#", "....#", "####."}},  // 3
    };
    static const Glyph dot{{"..", "..", "..", "..", "..", "##", "##"}};
    if (c >= '0' && c <= '3') {
        return digits[c - '0'];
    }
    return dot;
}

// Draws `c` with its top-left corner at (x, y), each font pixel as a scale x scale square.
void drawGlyph(QPainter& p, char c, int x, int y, int scale, const QColor& ink) {
    const Glyph& g = glyphFor(c);
    for (int row = 0; row < 7; ++row) {
        const std::string_view cells = g.rows[row];
        for (int col = 0; col < static_cast<int>(cells.size()); ++col) {
            if (cells[col] == '#') {
                p.fillRect(x + col * scale, y + row * scale, scale, scale, ink);
            }
        }
    }
}

QImage transparentImage(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// The "31" on the logo's page, centred horizontally on `centreX`.
void drawThirtyOne(QPainter& p, int centreX, int top, int scale) {
    const int width = 2 * 5 * scale + scale;
    const int x = centreX - width / 2;
    drawGlyph(p, '3', x, top, scale, kNavy);
    drawGlyph(p, '1', x + 6 * scale, top, scale, kNavy);
}

struct LogoLayout {
    int width, height;
    QRect page;      // white sheet with its black outline
    int bandHeight;  // red band across the top of the page
    int ringWidth, ringHeight;
    int digitScale;
};

constexpr LogoLayout kSmallLogo{27, 27, {1, 3, 25, 23}, 6, 3, 5, 1};
// The tall form leaves its last rows empty: the banner and the about dialog show only its top 35 rows.
constexpr LogoLayout kTallLogo{32, 40, {1, 3, 30, 31}, 8, 4, 6, 2};

}  // namespace

QPixmap logoPicture(LogoForm form) {
    const LogoLayout& l = form == LogoForm::Small ? kSmallLogo : kTallLogo;
    QImage image = transparentImage(l.width, l.height);
    QPainter p(&image);
    const QRect& page = l.page;
    p.fillRect(page, Qt::white);
    p.fillRect(page.left(), page.top(), page.width(), l.bandHeight, kRed);
    p.setPen(Qt::black);
    p.drawRect(page.adjusted(0, 0, -1, -1));
    // Two binder rings reaching above the page, a quarter of the way in from each side.
    for (const int centre : {page.left() + page.width() / 4, page.right() - page.width() / 4 + 1}) {
        p.fillRect(centre - l.ringWidth / 2, 0, l.ringWidth, l.ringHeight, kDarkGrey);
    }
    const int pageBelowBand = page.top() + l.bandHeight;
    const int digitHeight = 7 * l.digitScale;
    const int digitTop = pageBelowBand + (page.bottom() - pageBelowBand - digitHeight) / 2 + 1;
    drawThirtyOne(p, page.left() + page.width() / 2, digitTop, l.digitScale);
    p.end();
    return QPixmap::fromImage(image);
}

QPixmap positionRowPicture() {
    QImage image = transparentImage(50, 16);
    QPainter p(&image);
    // Wider gaps between the days than inside "31".
    struct Placed {
        char c;
        int x;
    };
    for (const Placed g :
         {Placed{'1', 4}, {'2', 11}, {'3', 18}, {'.', 25}, {'.', 29}, {'3', 34}, {'1', 40}}) {
        drawGlyph(p, g.c, g.x, (16 - 7) / 2, 1, kNavy);
    }
    p.end();
    return QPixmap::fromImage(image);
}

QPixmap positionColumnPicture() {
    QImage image = transparentImage(20, 45);
    QPainter p(&image);
    int y = 1;
    for (const char c : std::string_view("123..")) {
        const int width = c == '.' ? 2 : 5;
        drawGlyph(p, c, (20 - width) / 2, y - (c == '.' ? 5 : 0), 1, kNavy);
        y += c == '.' ? 4 : 9;
    }
    // "31" side by side at the foot of the column.
    drawGlyph(p, '3', 4, y, 1, kNavy);
    drawGlyph(p, '1', 10, y, 1, kNavy);
    p.end();
    return QPixmap::fromImage(image);
}

}  // namespace rimok
