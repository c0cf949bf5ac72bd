// SPDX-License-Identifier: MIT
#include "core/maker/fit_to_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace rimok {

namespace {

// The source pixels one new pixel is made of along one axis, and their weights (summing to 1).
struct Taps {
    int first = 0;
    std::vector<float> weights;
};

// For each of `count` new pixels along an axis of `sourceCount` pixels, at `scale` new pixels per
// source pixel, the first new pixel's left edge lying at `start` in source coordinates.
std::vector<Taps> tapsAlong(int count, int sourceCount, double scale, double start) {
    std::vector<Taps> taps(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        Taps& t = taps[static_cast<std::size_t>(i)];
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
// source's own scale the split is rounded down to a whole pixel, a plain crop that keeps pixels sharp.
double cropStart(int sourceCount, int count, double scale) {
    const double start = (sourceCount - count / scale) / 2;
    return scale == 1.0 ? std::floor(start) : start;
}

std::uint32_t channel(std::uint32_t pixel, int shift) {
    return (pixel >> shift) & 0xFF;
}

std::uint32_t toByte(float value) {
    return static_cast<std::uint32_t>(std::clamp(std::lround(value), 0L, 255L));
}

// The source rows that `v` names, blended into `row`: three channels for each of its columns, which
// start at `firstColumn`.
void blendDown(const Picture& picture, const Taps& v, int firstColumn, std::vector<float>& row) {
    std::fill(row.begin(), row.end(), 0.0f);
    const auto columns = static_cast<int>(row.size() / 3);
    for (std::size_t k = 0; k < v.weights.size(); ++k) {
        const std::uint32_t* source =
            &picture.pixels[static_cast<std::size_t>(v.first + static_cast<int>(k)) * picture.width +
                            static_cast<std::size_t>(firstColumn)];
        const float w = v.weights[k];
        for (int x = 0; x < columns; ++x) {
            float* out = &row[static_cast<std::size_t>(x) * 3];
            out[0] += w * static_cast<float>(channel(source[x], 16));
            out[1] += w * static_cast<float>(channel(source[x], 8));
            out[2] += w * static_cast<float>(channel(source[x], 0));
        }
    }
}

// The blended row across: each new pixel of `target` from the columns its taps name.
void blendAcross(const std::vector<float>& row, const std::vector<Taps>& across, int firstColumn,
                 std::uint32_t* target) {
    for (std::size_t x = 0; x < across.size(); ++x) {
        const Taps& h = across[x];
        float r = 0, g = 0, b = 0;
        for (std::size_t k = 0; k < h.weights.size(); ++k) {
            const float* in = &row[static_cast<std::size_t>(h.first - firstColumn + static_cast<int>(k)) * 3];
            r += h.weights[k] * in[0];
            g += h.weights[k] * in[1];
            b += h.weights[k] * in[2];
        }
        target[x] = 0xFF000000u | toByte(r) << 16 | toByte(g) << 8 | toByte(b);
    }
}

}  // namespace

Picture FitToScreen(const Picture& picture, int width, int height) {
    if ((picture.width == width && picture.height == height) || picture.pixels.empty() || width <= 0 ||
        height <= 0) {
        return picture;
    }
    const double scale =
        std::max(static_cast<double>(width) / picture.width, static_cast<double>(height) / picture.height);
    const std::vector<Taps> across =
        tapsAlong(width, picture.width, scale, cropStart(picture.width, width, scale));
    const std::vector<Taps> down =
        tapsAlong(height, picture.height, scale, cropStart(picture.height, height, scale));

    // Only the source columns some new pixel reads.
    const int firstColumn = across.front().first;
    const int lastColumn = across.back().first + static_cast<int>(across.back().weights.size()) - 1;
    const int columns = lastColumn - firstColumn + 1;

    Picture fitted;
    fitted.width = width;
    fitted.height = height;
    fitted.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // One row at a time: the source rows a new row is made of, blended down into one row of channels,
    // then across. Memory stays one source row's width, whatever the sizes.
    std::vector<float> row(static_cast<std::size_t>(columns) * 3);
    for (int y = 0; y < height; ++y) {
        blendDown(picture, down[static_cast<std::size_t>(y)], firstColumn, row);
        blendAcross(row, across, firstColumn,
                    &fitted.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width)]);
    }
    return fitted;
}

}  // namespace rimok
