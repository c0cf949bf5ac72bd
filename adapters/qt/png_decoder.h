// SPDX-License-Identifier: MIT
#pragma once
// PNG base pictures through libpng itself, row by row: a picture at the size cap is 1 GB at 4 bytes a
// pixel and twice that for 16 bits a channel, while its rows can go one at a time into the fit to the
// screen. Every colour type and depth comes out as opaque 0xFFRRGGBB words, an alpha channel
// composited over black with the rounding Qt's premultiplication has; 16-bit channels are rounded to
// the nearest 8-bit value. Only an interlaced picture, whose last pass still changes every row, is
// held whole.

#include <csetjmp>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rimok {

class PngRows {
  public:
    // Reads the file's headers (the bytes must outlive this). Refuses, as every decoder does, a file
    // that is no PNG or is damaged, and a picture above kMaxBmpPixels, told from the header chunk
    // before libpng allocates anything.
    explicit PngRows(std::string_view file);
    ~PngRows();
    PngRows(const PngRows&) = delete;
    PngRows& operator=(const PngRows&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }

    // The next row, top to bottom: width() words, valid until the next call. Refuses a file that is
    // damaged or cut short within its pixels.
    const std::uint32_t* next();
    // Passes over the next row: it is still inflated, since the row after it is told from it, but
    // not turned into pixels.
    void skip();
    // After the last row: reads on to the end chunk, so that a file cut short after its pixels, or
    // with damage there, is refused as the picture's own decoder refuses it.
    void finish();

    // libpng's state, and where its errors jump back to.
    struct Library;

  private:
    // The whole interlaced picture, in the words next() hands over.
    void readInterlaced();
    const std::uint32_t* turned(std::uint32_t* row) const;

    std::unique_ptr<Library> library_;
    int width_ = 0;
    int height_ = 0;
    int nextRow_ = 0;
    bool alpha_ = false;
    bool interlaced_ = false;
    bool deep_ = false;  // 16-bit channels with alpha, read as they are
    std::vector<std::uint32_t> row_;
    std::vector<std::uint16_t> deepRow_;
    std::vector<std::uint32_t> whole_;  // interlaced pictures only
    std::size_t released_ = 0;          // the words of whole_ already given back to the system
};

}  // namespace rimok
