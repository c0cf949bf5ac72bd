// SPDX-License-Identifier: MIT
#include "adapters/qt/fitting_set.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "core/maker/fit_to_screen.h"

namespace rimok {

namespace {

// A size without a positive width or height asks for the whole picture rather than a fit; the
// constructor and fittedWhole both branch on this.
bool sized(PictureSize size) {
    return size.width > 0 && size.height > 0;
}

// Which of the stored axes run the other way from the upright picture's axis they become.
ReversedAxes reversedAxes(Orientation o) {
    // A half turn reverses both axes, while a quarter turn reverses just one: under
    // QuarterClockwise the first stored row ends as the last upright column, so the rows run
    // backwards and the columns do not.
    const bool columns = o == Orientation::Mirrored || o == Orientation::HalfTurn || o == Orientation::Transversed ||
                         o == Orientation::QuarterAnticlockwise;
    const bool rows = o == Orientation::HalfTurn || o == Orientation::Flipped || o == Orientation::Transversed ||
                      o == Orientation::QuarterClockwise;
    return {columns, rows};
}

}  // namespace

FittingSet::FittingSet(int storedWidth, int storedHeight, const std::vector<PictureSize>& sizes,
                       Orientation orientation)
    : orientation_(orientation), storedWidth_(storedWidth), storedHeight_(storedHeight) {
    // The sizes are upright but the rows arrive as stored, so a quarter-turned picture stored 4000
    // x 3000 is compared with them as 3000 x 4000.
    const bool swapped = swapsSides(orientation);
    const PictureSize upright = swapped ? PictureSize{storedHeight, storedWidth} : PictureSize{storedWidth, storedHeight};
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const PictureSize size = sizes[i];
        // A size equal to the upright picture needs no scaling, so it takes the same path as a
        // missing size and its pixels are placed unchanged.
        if (!sized(size) || size == upright) {
            Picture picture;
            picture.width = upright.width;
            picture.height = upright.height;
            picture.pixels.resize(static_cast<std::size_t>(upright.width) * static_cast<std::size_t>(upright.height));
            wholes_.push_back({i, std::move(picture)});
            continue;
        }
        // The target is turned back to the stored axes: for a quarter-turned picture, a 1080 x
        // 1920 screen becomes a 1920 x 1080 fit.
        fits_.emplace_back(storedWidth, storedHeight, swapped ? size.height : size.width,
                           swapped ? size.width : size.height, reversedAxes(orientation));
        fitIndex_.push_back(i);
    }
}

// A whole picture reads every stored row, so a single one makes each row inside the picture
// wanted.
bool FittingSet::wants(int row) const {
    return (!wholes_.empty() && row >= 0 && row < storedHeight_) ||
           std::ranges::any_of(fits_, [row](const FittingRows& fit) { return fit.wants(row); });
}

// Without any sizes this is -1, so a caller looping up to it reads no row.
int FittingSet::lastRow() const {
    int last = wholes_.empty() ? -1 : storedHeight_ - 1;
    for (const FittingRows& fit : fits_) {
        last = std::max(last, fit.lastRow());
    }
    return last;
}

// Rows carry no number, so they must come in stored order, each passed to add or skip exactly
// once, and no more than storedHeight_ of them, since y indexes straight into the whole pictures.
void FittingSet::add(const std::uint32_t* row) {
    const int y = nextRow_++;
    for (FittingRows& fit : fits_) {
        fit.add(row);
    }
    for (Whole& whole : wholes_) {
        if (orientation_ == Orientation::Upright) {
            std::memcpy(&whole.picture.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(storedWidth_)],
                        row, static_cast<std::size_t>(storedWidth_) * sizeof(std::uint32_t));
            continue;
        }
        const UprightPlacement placement{orientation_, storedWidth_, storedHeight_};
        for (std::int32_t x = 0; x < storedWidth_; ++x) {
            // Under a quarter turn, one stored row is spread down an upright column, so it cannot
            // be copied as a block.
            whole.picture.pixels[placement.index(x, y)] = row[x];
        }
    }
}

void FittingSet::skip() {
    // Skipping a wanted row would leave a gap in a picture, so it throws before any position has
    // moved.
    if (wants(nextRow_)) {
        throw std::logic_error("a stored row some fit reads was skipped");
    }
    ++nextRow_;
    for (FittingRows& fit : fits_) {
        fit.skip();
    }
}

// Puts both lists back in the order of the sizes: with the second of three sizes whole, fitIndex_
// holds 0 and 2 and the whole picture's index is 1. The whole pictures are moved out, so call it
// once, after the last row.
std::vector<Picture> FittingSet::finish() {
    std::vector<Picture> pictures(fitIndex_.size() + wholes_.size());
    for (std::size_t i = 0; i < fits_.size(); ++i) {
        Picture fitted = fits_[i].finish();
        pictures[fitIndex_[i]] = orientation_ == Orientation::Upright ? std::move(fitted)
                                                                      : turnedUpright(fitted, orientation_);
    }
    for (Whole& whole : wholes_) {
        pictures[whole.index] = std::move(whole.picture);
    }
    return pictures;
}

std::vector<Picture> fittedWhole(Picture upright, const std::vector<PictureSize>& sizes) {
    std::vector<Picture> pictures(sizes.size());
    std::vector<std::size_t> wholes;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const PictureSize size = sizes[i];
        // A picture without pixels is handed on as it is, never to FitToScreen.
        if (!sized(size) || size == PictureSize{upright.width, upright.height} || upright.pixels.empty()) {
            wholes.push_back(i);
            continue;
        }
        pictures[i] = FitToScreen(upright, size.width, size.height);
    }
    // The picture itself goes to the last size that takes it whole, copies to any others.
    for (std::size_t k = 0; k < wholes.size(); ++k) {
        // This waits until every fit is made, because the fits above read the picture that the
        // last step moves away.
        pictures[wholes[k]] = k + 1 == wholes.size() ? std::move(upright) : upright;
    }
    return pictures;
}

Picture turnedUpright(const Picture& stored, Orientation orientation) {
    const bool swapped = swapsSides(orientation);
    Picture upright;
    upright.width = swapped ? stored.height : stored.width;
    upright.height = swapped ? stored.width : stored.height;
    upright.pixels.resize(stored.pixels.size());
    // The placement takes the stored sides, not the upright ones, because it maps stored x and y
    // to an upright index.
    const UprightPlacement placement{orientation, stored.width, stored.height};
    for (std::int32_t y = 0; y < stored.height; ++y) {
        for (std::int32_t x = 0; x < stored.width; ++x) {
            upright.pixels[placement.index(x, y)] = stored.at(x, y);
        }
    }
    return upright;
}

}  // namespace rimok
