// SPDX-License-Identifier: MIT
#pragma once
// One decode fitted to every size asked for at once: each row the decoder hands over goes into every
// fit that reads it, so a photo is decoded once for all the monitors and never held whole. A picture
// stored turned or mirrored is fitted as it is stored, to the size turned back, and only the small
// fitted pictures are turned upright.

#include <cstdint>
#include <vector>

#include "adapters/qt/orientation.h"
#include "base/fitting_rows.h"
#include "base/picture.h"
#include "core/values/picture_size.h"

namespace rimok {

class FittingSet {
  public:
    // The decoder's rows are `storedWidth` pixels wide, `storedHeight` of them; `sizes` are the
    // upright picture's, as the screens want them.
    FittingSet(int storedWidth, int storedHeight, const std::vector<PictureSize>& sizes,
               Orientation orientation = Orientation::Upright);

    // Whether any fit reads the stored row, and the last one that some fit reads.
    bool wants(int row) const;
    int lastRow() const;
    int nextRow() const { return nextRow_; }

    // The next stored row, `storedWidth` 0xFFRRGGBB words.
    void add(const std::uint32_t* row);
    // Passes over the next stored row, which no fit reads.
    void skip();

    // The pictures, upright, in the order of `sizes`.
    std::vector<Picture> finish();

  private:
    // The whole picture for a size without width or height: each row put where it belongs upright.
    struct Whole {
        std::size_t index;
        Picture picture;
    };

    Orientation orientation_;
    int storedWidth_;
    int storedHeight_;
    int nextRow_ = 0;
    std::vector<FittingRows> fits_;
    std::vector<std::size_t> fitIndex_;  // each fit's place among the sizes
    std::vector<Whole> wholes_;
};

// A picture decoded whole, upright, fitted to each of `sizes` by the same fits.
std::vector<Picture> fittedWhole(Picture upright, const std::vector<PictureSize>& sizes);

// The stored picture turned upright as `orientation` says.
Picture turnedUpright(const Picture& stored, Orientation orientation);

}  // namespace rimok
