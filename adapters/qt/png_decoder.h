// SPDX-License-Identifier: MIT
#pragma once
// PNG base pictures through libpng itself, row by row: a picture at the size cap is 1 GB at 4 bytes a
// pixel and twice that for 16 bits a channel, while its rows can go one at a time into the fit to the
// screen. Every colour type and depth comes out as opaque 0xFFRRGGBB words, an alpha channel
// composited over black with the rounding Qt's premultiplication has; 16-bit channels are rounded to
// the nearest 8-bit value. Only an interlaced picture's even rows are held whole (2 bytes a pixel of
// the picture), until its last pass, which is the odd rows, has brought each.

#include <csetjmp>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rimok {

// The most pixel data a PNG may hold, inflated. The decoding takes time in proportion to it, and
// libpng's unfiltering of the rows of a photo (the "Paeth" filter most encoders choose for them)
// costs 3 to 4 ns a byte: 256 MiB take about a second, a 16000 x 16000 RGB picture's 732 MiB three.
inline constexpr std::uint64_t kMaxPngDataBytes = std::uint64_t{256} << 20;

// The most pixels of a PNG: each costs the turning and the fit besides its data, so that a grey or
// palette picture of 2^28 pixels, within the data bound, still took 1.6 s for a 1080p screen and 2.2
// for a 4K one.
inline constexpr std::uint64_t kMaxPngPixels = std::uint64_t{1} << 27;

class PngRows {
  public:
    // Reads the file's headers (the bytes must outlive this). Refuses, as every decoder does, a file
    // that is no PNG or is damaged, and a picture above kMaxBmpPixels, kMaxPngPixels or
    // kMaxPngDataBytes, told from the header chunk before libpng allocates anything.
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
    // The next row libpng has, into row_ or deepRow_.
    void readRow();
    // All the even rows of an interlaced picture, as next() hands them over.
    void readEvenRows();
    // The first `width` pixels of the row just read, as next() hands them over.
    const std::uint32_t* turned(std::uint32_t* row, int width) const;

    std::unique_ptr<Library> library_;
    int width_ = 0;
    int height_ = 0;
    int nextRow_ = 0;
    bool alpha_ = false;
    bool interlaced_ = false;
    bool deep_ = false;  // 16-bit channels, read as the file holds them
    int channels_ = 0;
    std::vector<std::uint32_t> row_;
    std::vector<unsigned char> deepRow_;
    // Interlaced pictures only: the even rows, and how many of their words are already given back to
    // the system.
    std::unique_ptr<std::uint32_t[]> evenRows_;
    bool evenRowsRead_ = false;
    std::size_t released_ = 0;
};

}  // namespace rimok
