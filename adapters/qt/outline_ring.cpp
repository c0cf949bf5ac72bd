// SPDX-License-Identifier: MIT
#include "adapters/qt/outline_ring.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "core/maker/outline.h"

namespace rimok {

namespace {

// One line of the squared Euclidean distance transform (Felzenszwalb and Huttenlocher, "Distance
// Transforms of Sampled Functions", 2012): out[q] = min over p of (q - p)^2 + in[p], by the lower
// envelope of the parabolas rooted at each p. Linear in n.
void distanceLine(const float* in, float* out, int n, std::vector<int>& roots, std::vector<double>& bounds) {
    roots.assign(n, 0);
    bounds.assign(n + 1, 0.0);
    int k = 0;
    bounds[0] = -std::numeric_limits<double>::infinity();
    bounds[1] = std::numeric_limits<double>::infinity();
    for (int q = 1; q < n; ++q) {
        double s = 0;
        for (;;) {
            const int p = roots[k];
            s = ((in[q] + double(q) * q) - (in[p] + double(p) * p)) / (2.0 * (q - p));
            if (s > bounds[k]) {
                break;
            }
            --k;
        }
        ++k;
        roots[k] = q;
        bounds[k] = s;
        bounds[k + 1] = std::numeric_limits<double>::infinity();
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (bounds[k + 1] < q) {
            ++k;
        }
        const int p = roots[k];
        out[q] = static_cast<float>(double(q - p) * (q - p) + in[p]);
    }
}

// The squared distance from each pixel of `mask` to the nearest pixel with any ink, where it is less
// than `far`; `far` elsewhere. Capped so, every value is a small whole number, exact as a float.
std::vector<float> squaredDistances(const QImage& mask, float far) {
    const int w = mask.width();
    const int h = mask.height();
    std::vector<float> grid(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        const uchar* line = mask.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            grid[static_cast<std::size_t>(y) * w + x] = line[x] ? 0.0f : far;
        }
    }
    std::vector<int> roots;
    std::vector<double> bounds;
    std::vector<float> in(std::max(w, h));
    std::vector<float> out(std::max(w, h));
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) {
            in[y] = grid[static_cast<std::size_t>(y) * w + x];
        }
        distanceLine(in.data(), out.data(), h, roots, bounds);
        for (int y = 0; y < h; ++y) {
            grid[static_cast<std::size_t>(y) * w + x] = out[y];
        }
    }
    for (int y = 0; y < h; ++y) {
        float* row = grid.data() + static_cast<std::size_t>(y) * w;
        distanceLine(row, out.data(), w, roots, bounds);
        std::copy(out.begin(), out.begin() + w, row);
    }
    return grid;
}

}  // namespace

QColor ringColourFor(const QColor& number) {
    const QColor rgb = number.toRgb();
    return RingIsBlack(rgb.red(), rgb.green(), rgb.blue()) ? QColor(0, 0, 0) : QColor(255, 255, 255);
}

void drawRing(QPainter& painter, const QRect& inkBounds, int cellHeight, int pixelsPerInch,
              const QColor& colour, const std::function<void(QPainter&)>& ink) {
    if (inkBounds.isEmpty()) {
        return;
    }
    const double width = RingWidth(cellHeight, pixelsPerInch);
    const int reach = RingReach(cellHeight, pixelsPerInch);
    // Ink farther than the reach outside the device rings nothing on it: a huge font costs the
    // picture's size at most, not the glyphs'.
    const QRect device(0, 0, painter.device()->width(), painter.device()->height());
    const QRect area =
        inkBounds.adjusted(-reach, -reach, reach, reach) & device.adjusted(-reach, -reach, reach, reach);
    if (area.isEmpty()) {
        return;
    }
    QImage mask(area.size(), QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter maskPainter(&mask);
        maskPainter.translate(-area.topLeft());
        ink(maskPainter);
    }
    const std::vector<float> distances =
        squaredDistances(mask, static_cast<float>((reach + 1) * (reach + 1)));
    QImage ring(area.size(), QImage::Format_ARGB32_Premultiplied);
    const QRgb opaque = colour.rgb();
    for (int y = 0; y < ring.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(ring.scanLine(y));
        for (int x = 0; x < ring.width(); ++x) {
            // Full within `width` of the ink, fading to nothing over the next pixel.
            const double distance = std::sqrt(distances[static_cast<std::size_t>(y) * ring.width() + x]);
            const double cover = std::clamp(width + 1.0 - distance, 0.0, 1.0);
            const int alpha = static_cast<int>(std::lround(cover * 255));
            line[x] = qPremultiply(qRgba(qRed(opaque), qGreen(opaque), qBlue(opaque), alpha));
        }
    }
    painter.drawImage(area.topLeft(), ring);
}

}  // namespace rimok
