// SPDX-License-Identifier: MIT
#pragma once
// Fitting a picture to the screen while it is decoded: the decoder hands over its rows top to bottom
// and only the screen-sized picture and a few rows of sums are ever held, never the whole picture.

#include <cstdint>
#include <vector>

#include "base/picture.h"

namespace rimok {

// The source pixels one new pixel is made of along one axis, and their weights (summing to 1).
struct FitTaps {
    int first = 0;
    std::vector<float> weights;

    int last() const { return first + static_cast<int>(weights.size()) - 1; }
};

// A `sourceWidth` x `sourceHeight` picture scaled to cover `width` x `height` with its aspect ratio
// kept, centred, the overflow cut equally from both sides (what the desktops' "zoom" shows).
// Shrinking averages the area each new pixel covers; enlarging interpolates linearly. A target of the
// source's size, or one without a size, keeps the source's own pixels as they are.
//
// Each row is blended down into the sums of the new rows it is part of as it arrives, and a new row
// is blended across as soon as its last source row is in; the sums are taken in the order of the
// source rows, so the pixels come out the same however the rows were handed over.
// Which of the source's axes run the other way from the picture as it is shown: a decoder that hands
// over a picture stored mirrored or upside down fits it as stored, to be turned afterwards. Only a
// plain crop of an odd overflow tells, whose odd pixel is then cut from the shown bottom or right as
// it always is.
struct ReversedAxes {
    bool columns = false;
    bool rows = false;
};

class FittingRows {
  public:
    FittingRows(int sourceWidth, int sourceHeight, int width, int height, ReversedAxes reversed = {});

    // The source rows some new pixel reads: the others may be passed over with skip(), undecoded.
    int firstRow() const { return firstRow_; }
    int lastRow() const { return lastRow_; }
    bool wants(int row) const { return row >= firstRow_ && row <= lastRow_; }
    // The source row the next add() or skip() stands for.
    int nextRow() const { return nextRow_; }

    // The next source row, `sourceWidth` 0xFFRRGGBB words.
    void add(const std::uint32_t* row);
    // Passes over the next `count` source rows, which no new pixel may read.
    void skip(int count = 1);

    // Whether every row a new pixel reads is in.
    bool complete() const { return nextRow_ > lastRow_; }
    // The fitted picture, once complete: std::logic_error before.
    Picture finish();

  private:
    void startRowsUpTo(int sourceRow);
    void finishRowsEndingAt(int sourceRow);
    std::vector<float>& sums(int targetRow) { return sums_[static_cast<std::size_t>(targetRow) % sums_.size()]; }

    int sourceWidth_;
    int sourceHeight_;
    Picture fitted_;
    // As it is: the rows are copied, not blended.
    bool keepsSource_ = false;
    std::vector<FitTaps> across_;
    std::vector<FitTaps> down_;
    int firstColumn_ = 0;
    int firstRow_ = 0;
    int lastRow_ = -1;
    int nextRow_ = 0;
    // The new rows started but not yet finished are [finished_, started_); each has its sums (three
    // channels per source column read) in a ring as long as the most rows ever open at once.
    int started_ = 0;
    int finished_ = 0;
    std::vector<std::vector<float>> sums_;
    // Only cropped: each row's kept pixels copied as they are.
    bool plainCrop_ = false;
};

}  // namespace rimok
