// SPDX-License-Identifier: MIT
#include "base/fitting_rows.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rimok {

namespace {

// For each of `count` new pixels along an axis of `sourceCount` pixels, at `scale` new pixels per
// source pixel, the first new pixel's left edge lying at `start` in source coordinates.
std::vector<FitTaps> tapsAlong(int count, int sourceCount, double scale, double start) {
    std::vector<FitTaps> taps(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        FitTaps& t = taps[static_cast<std::size_t>(i)];
        if (scale < 1.0) {
            // Shrinking: the new pixel covers [a, b) of the source; each source pixel counts by how
            // much of it lies inside.
            const double a = start + i / scale;
            const double b = std::min(start + (i + 1) / scale, static_cast<double>(sourceCount));
            const int first = std::clamp(static_cast<int>(std::floor(a)), 0, sourceCount - 1);
            const int last = std::clamp(static_cast<int>(std::ceil(b)) - 1, first, sourceCount - 1);
            t.first = first;
            double sum = 0;
            for (int k = first; k <= last; ++k) {
                const double w = std::max(0.0, std::min(b, k + 1.0) - std::max(a, static_cast<double>(k)));
                t.weights.push_back(static_cast<float>(w));
                sum += w;
            }
            for (float& w : t.weights) {
                w = static_cast<float>(w / sum);
            }
        } else {
            // Enlarging (or a plain crop): between the two source pixels whose centres enclose the
            // new pixel's centre.
            const double centre = start + (i + 0.5) / scale - 0.5;
            const double clamped = std::clamp(centre, 0.0, static_cast<double>(sourceCount - 1));
            const int first = std::min(static_cast<int>(std::floor(clamped)), sourceCount - 1);
            const double f = clamped - first;
            t.first = first;
            t.weights.push_back(static_cast<float>(1.0 - f));
            if (f > 0 && first + 1 < sourceCount) {
                t.weights.push_back(static_cast<float>(f));
            }
        }
    }
    return taps;
}

// Where the screen's first pixel lies in the source along an axis: the overflow split in two. At the
// source's own scale the split is rounded to a whole pixel, a plain crop that keeps pixels sharp: down
// as the picture is shown, so up along an axis that runs the other way.
double cropStart(int sourceCount, int count, double scale, bool reversed) {
    const double start = (sourceCount - count / scale) / 2;
    if (scale != 1.0) {
        return start;
    }
    return reversed ? std::ceil(start) : std::floor(start);
}

#if !defined(__SSE2__)
std::uint32_t channel(std::uint32_t pixel, int shift) {
    return (pixel >> shift) & 0xFF;
}
#endif

std::uint32_t toByte(float value) {
    return static_cast<std::uint32_t>(std::clamp(std::lround(value), 0L, 255L));
}

// The sums keep four numbers per column, a pixel's four bytes in their order in memory (blue,
// green, red, and alpha, which is never used): one pixel is then one step of the processor's
// four-wide arithmetic. Each number is still the same multiplies and adds in the same order, so the
// bytes are those of one channel at a time.
constexpr std::size_t kLanes = 4;

// One source row, its columns from `firstColumn` on, weighted by `w` into the sums of a new row.
void blendDown(const std::uint32_t* source, float w, std::vector<float>& sums) {
    const std::size_t columns = sums.size() / kLanes;
    float* out = sums.data();
#if defined(__SSE2__)
    const __m128 weight = _mm_set1_ps(w);
    const __m128i zero = _mm_setzero_si128();
    for (std::size_t x = 0; x < columns; ++x, out += kLanes) {
        const __m128i bytes = _mm_cvtsi32_si128(static_cast<int>(source[x]));
        const __m128i words = _mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero);
        _mm_storeu_ps(out, _mm_add_ps(_mm_loadu_ps(out), _mm_mul_ps(weight, _mm_cvtepi32_ps(words))));
    }
#else
    for (std::size_t x = 0; x < columns; ++x, out += kLanes) {
        out[0] += w * static_cast<float>(channel(source[x], 0));
        out[1] += w * static_cast<float>(channel(source[x], 8));
        out[2] += w * static_cast<float>(channel(source[x], 16));
    }
#endif
}

// The sums of a new row blended across: each new pixel of `target` from the columns its taps name.
void blendAcross(const std::vector<float>& sums, const std::vector<FitTaps>& across, int firstColumn,
                 std::uint32_t* target) {
    for (std::size_t x = 0; x < across.size(); ++x) {
        const FitTaps& h = across[x];
        const float* in = &sums[static_cast<std::size_t>(h.first - firstColumn) * kLanes];
#if defined(__SSE2__)
        __m128 sum = _mm_setzero_ps();
        for (std::size_t k = 0; k < h.weights.size(); ++k, in += kLanes) {
            sum = _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(h.weights[k]), _mm_loadu_ps(in)));
        }
        alignas(16) float bgr[kLanes];
        _mm_store_ps(bgr, sum);
        const float b = bgr[0], g = bgr[1], r = bgr[2];
#else
        float r = 0, g = 0, b = 0;
        for (std::size_t k = 0; k < h.weights.size(); ++k, in += kLanes) {
            b += h.weights[k] * in[0];
            g += h.weights[k] * in[1];
            r += h.weights[k] * in[2];
        }
#endif
        target[x] = 0xFF000000u | toByte(r) << 16 | toByte(g) << 8 | toByte(b);
    }
}

// The most new rows whose source rows overlap at once: rows start and end in order, so they are the
// rows from each one up to the last that starts before it ends.
std::size_t mostOpenRows(const std::vector<FitTaps>& down) {
    std::size_t most = 1;
    std::size_t next = 0;
    for (std::size_t y = 0; y < down.size(); ++y) {
        next = std::max(next, y);
        while (next < down.size() && down[next].first <= down[y].last()) {
            ++next;
        }
        most = std::max(most, next - y);
    }
    return most;
}

}  // namespace

FittingRows::FittingRows(int sourceWidth, int sourceHeight, int width, int height, ReversedAxes reversed)
    : sourceWidth_(std::max(sourceWidth, 0)), sourceHeight_(std::max(sourceHeight, 0)) {
    keepsSource_ = width <= 0 || height <= 0 || sourceWidth_ == 0 || sourceHeight_ == 0 ||
                   (width == sourceWidth_ && height == sourceHeight_);
    if (keepsSource_) {
        width = sourceWidth_;
        height = sourceHeight_;
    }
    fitted_.width = width;
    fitted_.height = height;
    fitted_.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    if (keepsSource_) {
        firstRow_ = 0;
        lastRow_ = sourceHeight_ - 1;
        return;
    }
    const double scale = std::max(static_cast<double>(width) / sourceWidth_,
                                  static_cast<double>(height) / sourceHeight_);
    across_ = tapsAlong(width, sourceWidth_, scale, cropStart(sourceWidth_, width, scale, reversed.columns));
    down_ = tapsAlong(height, sourceHeight_, scale, cropStart(sourceHeight_, height, scale, reversed.rows));
    // Only the source columns and rows some new pixel reads.
    firstColumn_ = across_.front().first;
    const int columns = across_.back().last() - firstColumn_ + 1;
    firstRow_ = down_.front().first;
    lastRow_ = down_.back().last();
    sums_.assign(mostOpenRows(down_), std::vector<float>(static_cast<std::size_t>(columns) * kLanes));
    // At the source's own scale every new pixel is one source pixel: the sums would only copy it.
    plainCrop_ = scale == 1.0;
}

void FittingRows::startRowsUpTo(int sourceRow) {
    while (started_ < fitted_.height && down_[static_cast<std::size_t>(started_)].first <= sourceRow) {
        std::vector<float>& row = sums(started_);
        std::fill(row.begin(), row.end(), 0.0f);
        ++started_;
    }
}

void FittingRows::finishRowsEndingAt(int sourceRow) {
    while (finished_ < started_ && down_[static_cast<std::size_t>(finished_)].last() <= sourceRow) {
        blendAcross(sums(finished_), across_, firstColumn_,
                    &fitted_.pixels[static_cast<std::size_t>(finished_) * static_cast<std::size_t>(fitted_.width)]);
        ++finished_;
    }
}

void FittingRows::add(const std::uint32_t* row) {
    const int y = nextRow_++;
    if (!wants(y)) {
        return;
    }
    if (keepsSource_) {
        std::memcpy(&fitted_.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(sourceWidth_)], row,
                    static_cast<std::size_t>(sourceWidth_) * sizeof(std::uint32_t));
        return;
    }
    if (plainCrop_) {
        std::uint32_t* target = &fitted_.pixels[static_cast<std::size_t>(y - firstRow_) * static_cast<std::size_t>(fitted_.width)];
        for (int x = 0; x < fitted_.width; ++x) {
            target[x] = row[firstColumn_ + x] | 0xFF000000u;
        }
        return;
    }
    startRowsUpTo(y);
    const std::uint32_t* columns = row + firstColumn_;
    for (int open = finished_; open < started_; ++open) {
        const FitTaps& v = down_[static_cast<std::size_t>(open)];
        if (y <= v.last()) {
            blendDown(columns, v.weights[static_cast<std::size_t>(y - v.first)], sums(open));
        }
    }
    finishRowsEndingAt(y);
}

void FittingRows::skip(int count) {
    for (int i = 0; i < count; ++i) {
        if (wants(nextRow_)) {
            throw std::logic_error("a source row the fitting reads was skipped");
        }
        ++nextRow_;
    }
}

Picture FittingRows::finish() {
    if (!complete()) {
        throw std::logic_error("the fitting was finished before its last source row");
    }
    return std::move(fitted_);
}

}  // namespace rimok
