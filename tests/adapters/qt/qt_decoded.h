// SPDX-License-Identifier: MIT
#pragma once
// A picture as Qt's own image reader decodes it, turned into pixels the way this program turned its
// pictures before it decoded them itself: premultiplied, which is the picture over black.

#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <string>

#include "base/picture.h"

namespace rimok::testing {

inline Picture decodedByQt(const std::string& file, const char* format) {
    const QImage image =
        QImage::fromData(QByteArray(file.data(), static_cast<qsizetype>(file.size())), format)
            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    Picture picture;
    picture.width = image.width();
    picture.height = image.height();
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            picture.pixels.push_back(row[x] | 0xFF000000u);
        }
    }
    return picture;
}

}  // namespace rimok::testing
