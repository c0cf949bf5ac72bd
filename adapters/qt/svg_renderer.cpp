// SPDX-License-Identifier: MIT
#include "adapters/qt/svg_renderer.h"

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "adapters/qt/refusal.h"
#include "base/bmp.h"
#include "core/maker/fit_to_screen.h"

namespace rimok {

bool looksLikeSvg(std::string_view file) {
    std::string_view text = file;
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos || text[first] != '<') {
        return false;
    }
    // An XML declaration, comments and a document type may come first.
    return text.substr(0, 4096).find("<svg") != std::string_view::npos;
}

namespace {

// The drawing drawn to cover `cover` with its aspect ratio (`own`) kept, or at its `nominal` size
// without a cover.
Picture drawn(QSvgRenderer& renderer, QSizeF own, QSize nominal, PictureSize cover) {
    double width = nominal.width();
    double height = nominal.height();
    if (cover.width > 0 && cover.height > 0) {
        const double aspect = own.width() / own.height();
        const double drawnHeight = std::max(cover.width / aspect, static_cast<double>(cover.height));
        // The side that binds is the screen's exactly; the other rounds up, so the drawing covers.
        width = std::max<double>(cover.width, std::ceil(drawnHeight * aspect - 1e-6));
        height = std::max<double>(cover.height, std::ceil(drawnHeight - 1e-6));
    }
    // The size is checked before any pixel is allocated; a drawing may claim any size at all.
    if (width * height > static_cast<double>(kMaxBmpPixels)) {
        refusePicture(std::to_string(std::lround(width)) + " x " + std::to_string(std::lround(height)) +
                      " pixels to draw, more than " + std::to_string(kMaxBmpPixels));
    }
    Picture picture;
    picture.width = static_cast<std::int32_t>(width);
    picture.height = static_cast<std::int32_t>(height);
    picture.pixels.assign(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height), 0u);
    {
        // Drawn into the picture's own pixels; transparent ones stay black, as over black.
        QImage canvas(reinterpret_cast<uchar*>(picture.pixels.data()), picture.width, picture.height,
                      static_cast<qsizetype>(picture.width) * 4, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        renderer.render(&painter, QRectF(0, 0, picture.width, picture.height));
    }
    for (std::uint32_t& pixel : picture.pixels) {
        pixel |= 0xFF000000u;
    }
    return picture;
}

}  // namespace

DecodedPicture renderSvg(std::string_view file, const std::vector<PictureSize>& sizes) {
    QSvgRenderer renderer(QByteArray::fromRawData(file.data(), static_cast<qsizetype>(file.size())));
    if (!renderer.isValid()) {
        refusePicture("the SVG drawing cannot be read");
    }
    const QSizeF own = renderer.viewBoxF().size().isEmpty() ? QSizeF(renderer.defaultSize()) : renderer.viewBoxF().size();
    const QSize nominal = renderer.defaultSize();
    if (own.isEmpty() || nominal.isEmpty()) {
        refusePicture("the SVG drawing has no size");
    }
    DecodedPicture decoded;
    decoded.width = nominal.width();
    decoded.height = nominal.height();
    // Drawn once for each size, at that size: a drawing has no pixels of its own to fit.
    for (const PictureSize size : sizes) {
        decoded.pictures.push_back(FitToScreen(drawn(renderer, own, nominal, size), size.width, size.height));
    }
    return decoded;
}

}  // namespace rimok
