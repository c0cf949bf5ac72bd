// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QImage>

#include "tests/ui/ui_test_support.h"
#include "ui/pictures.h"

namespace rimok {
namespace {

// Checks the fixed pixel sizes of the logo and position pictures, and that the tall logo leaves
// its lowest rows empty. The counting helper compares whole ARGB values, so alpha must match as
// well as colour; it takes in both edges of the area, which must lie inside the image.
int inkedPixels(const QImage& image, const QRect& area, QRgb colour) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            count += image.pixel(x, y) == colour;
        }
    }
    return count;
}

constexpr QRgb kNavy = 0xFF000080;

TEST(Pictures, HaveTheirFixedSizes) {
    EXPECT_EQ(logoPicture(LogoForm::Small).size(), QSize(27, 27));
    EXPECT_EQ(logoPicture(LogoForm::Tall).size(), QSize(32, 40));
    EXPECT_EQ(positionRowPicture().size(), QSize(50, 16));
    EXPECT_EQ(positionColumnPicture().size(), QSize(20, 45));
}

TEST(Pictures, TallLogoFitsTheThirtyFiveRowsItIsShownIn) {
    // The banner and the about dialog show it in images 35 pixels high.
    const QImage logo = logoPicture(LogoForm::Tall).toImage();
    for (int y = 35; y < logo.height(); ++y) {
        for (int x = 0; x < logo.width(); ++x) {
            EXPECT_EQ(qAlpha(logo.pixel(x, y)), 0) << x << "," << y;
        }
    }
    // A wholly transparent picture would pass the loop above, so at least one opaque navy pixel is
    // required.
    EXPECT_GT(inkedPixels(logo, logo.rect(), kNavy), 0);
}

}  // namespace
}  // namespace rimok
