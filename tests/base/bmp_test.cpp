// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "base/bmp.h"
#include "base/error.h"
#include "base/messages.h"
#include "base/regular_file.h"
#include "tests/support/bmp_test_support.h"

namespace rimok {
namespace {

// Builders, scratch folders and the fault-meeting child process.
using namespace rimok::testing;

using Pixels = std::vector<std::uint32_t>;

constexpr std::uint32_t K = 0x000000;  // black: what a skipped pixel or a missing palette entry shows

// Expected colours are written as 0xRRGGBB; the picture holds them opaque.
Pixels opaque(Pixels colours) {
    for (auto& c : colours) {
        c |= 0xFF000000u;
    }
    return colours;
}

std::vector<std::uint32_t> greys(int count) {
    std::vector<std::uint32_t> palette;
    for (int i = 0; i < count; ++i) {
        palette.push_back(0x101010u * static_cast<std::uint32_t>(i));
    }
    return palette;
}

struct DecodeCase {
    const char* name;
    BmpFile file;
    std::int32_t width;
    std::int32_t height;
    Pixels topDown;  // 0xRRGGBB
    friend void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }
};

class Decodes : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Decodes, PixelExact) {
    const DecodeCase& c = GetParam();
    const Picture picture = decodeBmp(c.file.build());
    EXPECT_EQ(picture.width, c.width);
    EXPECT_EQ(picture.height, c.height);
    EXPECT_EQ(picture.pixels, opaque(c.topDown));
}

BmpFile indexed(std::uint32_t header, std::uint16_t depth, std::int32_t w, std::int32_t h,
                std::vector<std::uint32_t> palette, std::string pixels, std::uint32_t compression = 0) {
    BmpFile f;
    f.headerSize = header;
    f.width = w;
    f.height = h;
    f.depth = depth;
    f.compression = compression;
    f.colorsUsed = header >= 40 ? static_cast<std::uint32_t>(palette.size()) : 0;
    f.palette = std::move(palette);
    f.pixels = std::move(pixels);
    return f;
}

BmpFile direct(std::uint16_t depth, std::int32_t w, std::int32_t h, std::string pixels,
               std::vector<std::uint32_t> masks = {}) {
    BmpFile f;
    f.width = w;
    f.height = h;
    f.depth = depth;
    f.compression = masks.empty() ? 0 : 3;
    f.masks = std::move(masks);
    f.pixels = std::move(pixels);
    return f;
}

// The same with one of the longer headers, whose fields hold the masks.
BmpFile longer(std::uint32_t header, std::uint16_t depth, std::int32_t w, std::int32_t h, std::string pixels,
               std::vector<std::uint32_t> masks = {}, std::uint32_t compression = 3) {
    BmpFile f = direct(depth, w, h, std::move(pixels), std::move(masks));
    f.headerSize = header;
    f.compression = compression;
    return f;
}

BmpFile withHeader(std::uint32_t header, BmpFile f) {
    f.headerSize = header;
    return f;
}

// What tools write in a longer header's colour-space and profile fields, none of which change a pixel:
// the "sRGB" tag, end points, gammas, an intent, and a profile said to lie beyond the file.
std::vector<std::pair<std::size_t, std::uint32_t>> colourSpaceFields(std::uint32_t header) {
    std::vector<std::pair<std::size_t, std::uint32_t>> words = {
        {56, 0x73524742}, {60, 0x28F5C28F}, {96, 0x10000}, {100, 0x20000}, {104, 0x30000}};
    if (header == 124) {
        words.insert(words.end(), {{108, 4}, {112, 0xFFFFFFF0u}, {116, 4096}});
    }
    return words;
}

std::vector<std::uint32_t> fullPalette8() {
    std::vector<std::uint32_t> palette;
    for (std::uint32_t i = 0; i < 256; ++i) {
        palette.push_back(i << 16 | (255 - i) << 8 | i / 2);
    }
    return palette;
}

// File rows run bottom-up unless the height is negative, so each case lists them bottom row first
// and expects them top row first.
INSTANTIATE_TEST_SUITE_P(
    EveryDepth, Decodes,
    ::testing::Values(
        // 10 pixels cross a byte boundary; the 2-bit row padding must not leak into the next row.
        DecodeCase{"Depth1", indexed(40, 1, 10, 2, {0x112233, 0xAABBCC},
                                     packRows(1, {{1, 0, 1, 0, 0, 0, 0, 0, 0, 1}, {0, 1, 1, 1, 1, 1, 1, 1, 1, 0}})),
                   10, 2,
                   {0x112233, 0xAABBCC, 0xAABBCC, 0xAABBCC, 0xAABBCC, 0xAABBCC, 0xAABBCC, 0xAABBCC, 0xAABBCC,
                    0x112233, 0xAABBCC, 0x112233, 0xAABBCC, 0x112233, 0x112233, 0x112233, 0x112233, 0x112233,
                    0x112233, 0xAABBCC}},
        // A palette of three colours: index 7 has none and shows black.
        DecodeCase{"Depth4ShortPalette", indexed(40, 4, 3, 2, {0x010203, 0x040506, 0x070809}, packRows(4, {{0, 1, 2}, {2, 7, 1}})),
                   3, 2, {0x070809, K, 0x040506, 0x010203, 0x040506, 0x070809}},
        DecodeCase{"Depth8FullPalette", indexed(40, 8, 5, 1, fullPalette8(), packRows(8, {{0, 1, 128, 254, 255}})), 5, 1,
                   {0x00FF00, 0x01FE00, 0x807F40, 0xFE017F, 0xFF007F}},
        DecodeCase{"Depth16Plain555", direct(16, 4, 1, packRows(16, {{0x7C00, 0x03E0, 0x001F, 0x4210}})), 4, 1,
                   {0xFF0000, 0x00FF00, 0x0000FF, 0x848484}},
        DecodeCase{"Depth16BitFields565",
                   direct(16, 3, 1, packRows(16, {{0xF800, 0x07E0, 0x0820}}), {0xF800, 0x07E0, 0x001F}), 3, 1,
                   {0xFF0000, 0x00FF00, 0x080400}},
        DecodeCase{"Depth24BottomUp", direct(24, 3, 2, packRows(24, {{0x010203, 0x040506, 0x070809}, {0xA0B0C0, 0xD0E0F0, 0xFFFFFF}})),
                   3, 2, {0xA0B0C0, 0xD0E0F0, 0xFFFFFF, 0x010203, 0x040506, 0x070809}},
        DecodeCase{"Depth24TopDown", direct(24, 3, -2, packRows(24, {{0x010203, 0x040506, 0x070809}, {0xA0B0C0, 0xD0E0F0, 0xFFFFFF}})),
                   3, 2, {0x010203, 0x040506, 0x070809, 0xA0B0C0, 0xD0E0F0, 0xFFFFFF}},
        // The fourth byte of a plain 32-bit pixel is not a colour.
        DecodeCase{"Depth32Plain", direct(32, 2, 1, packRows(32, {{0x00123456, 0xFF654321}})), 2, 1, {0x123456, 0x654321}},
        DecodeCase{"Depth32StandardBitFields",
                   direct(32, 1, 1, packRows(32, {{0x80123456}}), {0xFF0000, 0xFF00, 0xFF}), 1, 1, {0x123456}},
        // 10 bits a channel keep their top 8 bits.
        DecodeCase{"Depth32TenBitFields",
                   direct(32, 2, 1, packRows(32, {{1023u << 20 | 512u << 10, 0x3FF}}), {0x3FF00000, 0xFFC00, 0x3FF}), 2, 1,
                   {0xFF8000, 0x0000FF}},
        // The 12-byte header: 3-byte palette entries, as many as the depth allows.
        DecodeCase{"CoreHeader4", indexed(12, 4, 3, 2, greys(16), packRows(4, {{1, 2, 3}, {15, 0, 9}})), 3, 2,
                   {0xF0F0F0, 0x000000, 0x909090, 0x101010, 0x202020, 0x303030}},
        DecodeCase{"CoreHeader24", [] {
                       BmpFile f = direct(24, 2, 2, packRows(24, {{0x0000FF, 0x00FF00}, {0xFF0000, 0x123456}}));
                       f.headerSize = 12;
                       return f;
                   }(),
                   2, 2, {0xFF0000, 0x123456, 0x0000FF, 0x00FF00}},
        // A run, a literal run clipped at the row's end, a move past a whole row, a run, then the end of
        // the bitmap with pixels left unset.
        DecodeCase{"Rle8", indexed(40, 8, 4, 3, greys(16),
                                   std::string("\x03\x01"
                                               "\x00\x03\x02\x03\x04\x00"
                                               "\x00\x00"
                                               "\x00\x02\x01\x01"
                                               "\x02\x05"
                                               "\x00\x01",
                                               18),
                                   1),
                   4, 3, {K, 0x505050, 0x505050, K, K, K, K, K, 0x101010, 0x101010, 0x101010, 0x202020}},
        // A run and a move that pass the right edge drop what falls outside the row.
        DecodeCase{"Rle8PastTheRightEdge", indexed(40, 8, 2, 2, greys(16), std::string("\x05\x03\x00\x02\x07\x00\x01\x04\x00\x00\x02\x02\x00\x01", 14), 1), 2, 2,
                   {0x202020, 0x202020, 0x303030, 0x303030}},
        // Nibbles alternate in a run; a literal run of 5 nibbles takes 3 bytes plus one of padding; the
        // stream may stop at the last row's end without an end-of-bitmap mark.
        DecodeCase{"Rle4", indexed(40, 4, 5, 2, greys(16),
                                   std::string("\x00\x05\x12\x34\x50\x00"
                                               "\x00\x00"
                                               "\x05\x67"
                                               "\x00\x00",
                                               12),
                                   2),
                   5, 2,
                   {0x606060, 0x707070, 0x606060, 0x707070, 0x606060, 0x101010, 0x202020, 0x303030, 0x404040,
                    0x505050}},
        // The longer headers: their masks count with bit fields only, alpha composited over black.
        DecodeCase{"V2Header52Rgb565",
                   longer(52, 16, 3, 1, packRows(16, {{0xF800, 0x07E0, 0x0820}}), {0xF800, 0x07E0, 0x001F}), 3, 1,
                   {0xFF0000, 0x00FF00, 0x080400}},
        DecodeCase{"V3Header56AlphaOverBlack",
                   longer(56, 32, 3, 1, packRows(32, {{0xFF123456, 0x80FF8040, 0x00FFFFFF}}),
                          {0xFF0000, 0xFF00, 0xFF, 0xFF000000}),
                   3, 1, {0x123456, 0x804020, 0x000000}},
        DecodeCase{"V3AlphaZeroEverywhereIsOpaque",
                   longer(56, 32, 2, 1, packRows(32, {{0x00123456, 0x00FFFFFF}}), {0xFF0000, 0xFF00, 0xFF, 0xFF000000}),
                   2, 1, {0x123456, 0xFFFFFF}},
        DecodeCase{"V5RgbaOrderAlpha",
                   longer(124, 32, 2, 1, packRows(32, {{0x12345680, 0xFFFFFFFF}}),
                          {0xFF000000, 0xFF0000, 0xFF00, 0xFF}),
                   2, 1, {0x091A2B, 0xFFFFFF}},
        DecodeCase{"V5Argb1555",
                   longer(124, 16, 3, 1, packRows(16, {{0xFC00, 0x7FFF, 0x83E0}}), {0x7C00, 0x03E0, 0x001F, 0x8000}),
                   3, 1, {0xFF0000, 0x000000, 0x00FF00}},
        // Without bit fields the masks a writer leaves in the header count for nothing.
        DecodeCase{"V5Plain32IgnoresHeaderMasks",
                   longer(124, 32, 2, 1, packRows(32, {{0x00123456, 0x80654321}}),
                          {0xFF000000, 0xFF0000, 0xFF00, 0xFF}, 0),
                   2, 1, {0x123456, 0x654321}},
        DecodeCase{"V4Header108TopDown24", [] {
                       BmpFile f = longer(108, 24, 2, -2, packRows(24, {{0x010203, 0x040506}, {0xA0B0C0, 0xD0E0F0}}),
                                          {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, 0);
                       f.headerWords = colourSpaceFields(108);
                       return f;
                   }(),
                   2, 2, {0x010203, 0x040506, 0xA0B0C0, 0xD0E0F0}},
        DecodeCase{"V5Header124BottomUp24", [] {
                       BmpFile f = longer(124, 24, 2, 2, packRows(24, {{0x010203, 0x040506}, {0xA0B0C0, 0xD0E0F0}}),
                                          {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, 0);
                       f.headerWords = colourSpaceFields(124);
                       return f;
                   }(),
                   2, 2, {0xA0B0C0, 0xD0E0F0, 0x010203, 0x040506}},
        DecodeCase{"V5Palette4", indexed(124, 4, 3, 2, {0x010203, 0x040506, 0x070809}, packRows(4, {{0, 1, 2}, {2, 7, 1}})),
                   3, 2, {0x070809, K, 0x040506, 0x010203, 0x040506, 0x070809}},
        DecodeCase{"V5Rle8", indexed(124, 8, 2, 2, greys(16), std::string("\x02\x03\x00\x00\x01\x05\x00\x01", 8), 1),
                   2, 2, {0x505050, K, 0x303030, 0x303030}},
        // The 40-byte header keeps taking masks that overlap or are zero, as files made for it do.
        DecodeCase{"InfoHeaderMasksMayOverlapOrBeZero",
                   direct(16, 2, 1, packRows(16, {{0xFFFF, 0x0800}}), {0xF800, 0x0FE0, 0x0000}), 2, 1,
                   {0xFFFF00, 0x088100}}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefuseCase {
    const char* name;
    const char* reason;  // part of what stderr says about it
    std::string bytes;
    friend void PrintTo(const RefuseCase& c, std::ostream* os) { *os << c.name; }
};

class Refuses : public ::testing::TestWithParam<RefuseCase> {};

// The user reads the one message; stderr says which check refused the file, so that each case is
// known to be caught by the check it is about.
TEST_P(Refuses, WithTheInvalidBitmapMessageAndItsReason) {
    EXPECT_EQ(messageOf([&] { decodeBmp(GetParam().bytes); }), msg::kInvalidBitmap);
    const std::string reason = reasonGiven([&] { decodeBmp(GetParam().bytes); });
    EXPECT_NE(reason.find(GetParam().reason), std::string::npos) << reason;
}

// A valid 2 x 2 24-bit file, changed in one way for each case.
std::string variant(const std::function<void(BmpFile&)>& change) {
    BmpFile f = direct(24, 2, 2, packRows(24, {{1, 2}, {3, 4}}));
    change(f);
    return f.build();
}

std::string rleStream(std::uint16_t depth, std::string stream,
                      const std::function<void(BmpFile&)>& change = {}) {
    BmpFile f = indexed(40, depth, 4, 2, greys(2), std::move(stream), depth == 8 ? 1 : 2);
    if (change) {
        change(f);
    }
    return f.build();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, Refuses,
    ::testing::Values(
        RefuseCase{"Empty", "file of 0 bytes is too short", ""}, RefuseCase{"NoSignature", "signature is not \"BM\"", "BA" + variant([](BmpFile&) {}).substr(2)},
        RefuseCase{"CutInsideInfoHeader", "file ends at byte 40 inside the 40-byte header", variant([](BmpFile&) {}).substr(0, 40)},
        RefuseCase{"HeaderSize0", "header size 0 not supported", variant([](BmpFile& f) { f.headerSize = 0; })},
        RefuseCase{"HeaderSize64", "header size 64 not supported", variant([](BmpFile& f) { f.headerSize = 64; })},
        RefuseCase{"HeaderSize20", "header size 20 not supported", variant([](BmpFile& f) { f.headerSize = 20; })},
        RefuseCase{"HeaderSize128", "header size 128 not supported", variant([](BmpFile& f) { f.headerSize = 128; })},
        // The longer headers, each lying in one way.
        RefuseCase{"V5CutInsideItsHeader", "file ends at byte 100 inside the 124-byte header",
                   withHeader(124, direct(24, 2, 2, packRows(24, {{1, 2}, {3, 4}}))).build().substr(0, 100)},
        RefuseCase{"V5OffsetIntoItsHeader", "pixel data at byte 54 lies inside the headers", [] {
                       BmpFile f = withHeader(124, direct(24, 2, 2, packRows(24, {{1, 2}, {3, 4}})));
                       f.offset = 54;
                       return f.build();
                   }()},
        RefuseCase{"V5PixelsShortOfTheLastRow", "pixel data ends at byte 152 of 151", [] {
                       BmpFile f = withHeader(124, direct(24, 2, 2, packRows(24, {{1, 2}, {3, 4}})));
                       f.pixels.resize(13);
                       return f.build();
                   }()},
        RefuseCase{"V5ClaimsBeyondThePixelLimit", "more than the 268435456 allowed",
                   withHeader(124, direct(32, 65536, -65536, packRows(32, {{1}}))).build()},
        RefuseCase{"V5PaletteOutsideFile", "palette ends at byte 1162", [] {
                       BmpFile f = indexed(124, 8, 1, 1, greys(2), packRows(8, {{0}}));
                       f.colorsUsed = 0;
                       return f.build();
                   }()},
        RefuseCase{"V2MasksOverlap", "red mask 0xF800 and green mask 0xFE0 overlap",
                   longer(52, 16, 1, 1, packRows(16, {{1}}), {0xF800, 0x0FE0, 0x001F}).build()},
        RefuseCase{"V5RedMaskZero", "red mask is zero",
                   longer(124, 32, 1, 1, packRows(32, {{1}}), {0, 0xFF00, 0xFF, 0xFF000000}).build()},
        RefuseCase{"V4BlueMaskZero", "blue mask is zero",
                   longer(108, 16, 1, 1, packRows(16, {{1}}), {0x7C00, 0x03E0, 0}).build()},
        RefuseCase{"V3AlphaOverlapsGreen", "green mask 0xFF00 and alpha mask 0xFFFF00 overlap",
                   longer(56, 32, 1, 1, packRows(32, {{1}}), {0xFF000000, 0xFF00, 0xFF, 0xFFFF00}).build()},
        RefuseCase{"V3AlphaNotOneRunOfBits", "alpha mask 0x5000000 is not one run of bits",
                   longer(56, 32, 1, 1, packRows(32, {{1}}), {0xFF0000, 0xFF00, 0xFF, 0x05000000}).build()},
        RefuseCase{"V5AlphaWiderThan16Bits", "alpha mask 0x18000 is wider than a 16-bit pixel",
                   longer(124, 16, 1, 1, packRows(16, {{1}}), {0x7C00, 0x03E0, 0x001F, 0x18000}).build()},
        RefuseCase{"V5BitFieldsAtDepth24", "bit fields at depth 24",
                   longer(124, 24, 1, 1, packRows(24, {{1}}), {0xFF0000, 0xFF00, 0xFF}).build()},
        RefuseCase{"V5AlphaBitFieldsCompression6", "compression 6 not supported",
                   longer(124, 32, 1, 1, packRows(32, {{1}}), {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, 6).build()},
        RefuseCase{"V5EmbeddedPng", "depth 0 not supported", longer(124, 0, 1, 1, "\x89PNG", {}, 5).build()},
        RefuseCase{"V5TopDownRle8", "run-length rows cannot be top-down",
                   rleStream(8, std::string("\x00\x01", 2), [](BmpFile& f) {
                       f.headerSize = 124;
                       f.height = -2;
                   })},
        RefuseCase{"V4Rle8StreamCut", "run-length data ends at byte",
                   rleStream(8, std::string("\x04\x01\x00\x00", 4), [](BmpFile& f) { f.headerSize = 108; })},
        RefuseCase{"Planes0", "planes 0", variant([](BmpFile& f) { f.planes = 0; })},
        RefuseCase{"Planes2", "planes 2", variant([](BmpFile& f) { f.planes = 2; })},
        RefuseCase{"Depth0", "depth 0 not supported", variant([](BmpFile& f) { f.depth = 0; })},
        RefuseCase{"Depth2", "depth 2 not supported", variant([](BmpFile& f) { f.depth = 2; })},
        RefuseCase{"Depth48", "depth 48 not supported", variant([](BmpFile& f) { f.depth = 48; })},
        RefuseCase{"CoreHeaderDepth32", "depth 32 not supported with the 12-byte header", variant([](BmpFile& f) {
                       f.headerSize = 12;
                       f.depth = 32;
                   })},
        RefuseCase{"WidthZero", "size 0 x 2 holds no pixel", variant([](BmpFile& f) { f.width = 0; })},
        RefuseCase{"WidthNegative", "size -2 x 2 holds no pixel", variant([](BmpFile& f) { f.width = -2; })},
        RefuseCase{"HeightZero", "size 2 x 0 holds no pixel", variant([](BmpFile& f) { f.height = 0; })},
        RefuseCase{"HeightMostNegative", "height -2147483648", variant([](BmpFile& f) { f.height = INT32_MIN; })},
        // The data check alone would not stop this one: a run-length stream of one end mark.
        RefuseCase{"Huge100000x100000Rle", "100000 x 100000 is 10000000000 pixels", rleStream(8, std::string("\x00\x01", 2),
                                                     [](BmpFile& f) { f.width = f.height = 100000; })},
        RefuseCase{"Huge100000x100000", "100000 x 100000 is 10000000000 pixels", variant([](BmpFile& f) { f.width = f.height = 100000; })},
        RefuseCase{"JustOverThePixelLimit", "more than the 268435456 allowed", rleStream(8, std::string("\x00\x01", 2),
                                                      [](BmpFile& f) {
                                                          f.width = 1 << 14;
                                                          f.height = (1 << 14) + 1;
                                                      })},
        // 2 x 2 at 24 bits needs one 8-byte row and the 6 bytes of the last.
        RefuseCase{"PixelsShortOfTheLastRow", "pixel data ends at byte 68 of 67", variant([](BmpFile& f) { f.pixels.resize(13); })},
        RefuseCase{"OffsetPastEnd", "pixel data at byte 1000 of 70", variant([](BmpFile& f) { f.offset = 1000; })},
        // Data starting where the file ends holds nothing, compressed or not.
        RefuseCase{"OffsetAtTheEnd", "pixel data at byte 70 of 70", variant([](BmpFile& f) { f.offset = 70; })},
        RefuseCase{"Rle8OffsetAtTheEnd", "pixel data at byte 64 of 64",
                   rleStream(8, std::string("\x00\x01", 2), [](BmpFile& f) { f.offset = 64; })},
        RefuseCase{"OffsetIntoHeader", "pixel data at byte 20 lies inside the headers", variant([](BmpFile& f) { f.offset = 20; })},
        RefuseCase{"OffsetIntoPalette", "pixel data at byte 62 lies inside the headers and palette (up to byte 70)", [] {
                       BmpFile f = indexed(40, 8, 1, 1, greys(4), packRows(8, {{0}}));
                       f.offset = 14 + 40 + 8;
                       return f.build();
                   }()},
        // Depth 8 with no colour count means 256 entries, which this file does not hold.
        RefuseCase{"PaletteOutsideFile", "palette ends at byte 1078", [] {
                       BmpFile f = indexed(40, 8, 1, 1, greys(2), packRows(8, {{0}}));
                       f.colorsUsed = 0;
                       return f.build();
                   }()},
        RefuseCase{"MoreColoursThanTheDepthHas", "17 colours used at depth 4", [] {
                       BmpFile f = indexed(40, 4, 1, 1, greys(17), packRows(4, {{0}}));
                       return f.build();
                   }()},
        RefuseCase{"Compression4Jpeg", "compression 4 not supported", variant([](BmpFile& f) { f.compression = 4; })},
        RefuseCase{"Compression5Png", "compression 5 not supported", variant([](BmpFile& f) { f.compression = 5; })},
        RefuseCase{"Rle8AtDepth24", "compression 1 at depth 24", variant([](BmpFile& f) { f.compression = 1; })},
        RefuseCase{"Rle4AtDepth8", "compression 2 at depth 8", rleStream(8, std::string("\x00\x01", 2), [](BmpFile& f) { f.compression = 2; })},
        RefuseCase{"RleTopDown", "run-length rows cannot be top-down", rleStream(8, std::string("\x00\x01", 2), [](BmpFile& f) { f.height = -2; })},
        RefuseCase{"BitFieldsAtDepth24", "bit fields at depth 24", variant([](BmpFile& f) {
                       f.compression = 3;
                       f.masks = {0xFF0000, 0xFF00, 0xFF};
                   })},
        // Masks announced but not written: the pixels would be read as masks.
        RefuseCase{"BitFieldsWithoutMasks", "pixel data at byte 54 lies inside the headers", variant([](BmpFile& f) {
                       f.depth = 32;
                       f.compression = 3;
                       f.pixels = packRows(32, {{1, 2}, {3, 4}});
                   })},
        RefuseCase{"MaskNotOneRunOfBits", "red mask 0xF0F0 is not one run of bits", variant([](BmpFile& f) {
                       f.depth = 16;
                       f.masks = {0xF0F0, 0x0F00, 0x000F};
                       f.compression = 3;
                       f.pixels = packRows(16, {{1, 2}, {3, 4}});
                   })},
        RefuseCase{"Mask16WiderThan16Bits", "red mask 0x1F0000 is wider than a 16-bit pixel", variant([](BmpFile& f) {
                       f.depth = 16;
                       f.masks = {0x1F0000, 0x07E0, 0x001F};
                       f.compression = 3;
                       f.pixels = packRows(16, {{1, 2}, {3, 4}});
                   })},
        RefuseCase{"RleStreamEndsBeforeTheLastRow", "run-length data ends at byte", rleStream(8, std::string("\x04\x01\x00\x00", 4))},
        RefuseCase{"RleLiteralRunCut", "run-length data ends at byte", rleStream(8, std::string("\x00\x04\x01\x01", 4))},
        RefuseCase{"RleMoveCut", "run-length data ends at byte", rleStream(4, std::string("\x00\x02\x01", 3))}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Decodes, LastRowWithoutItsPaddingIsEnough) {
    BmpFile f = direct(24, 2, 2, packRows(24, {{0x010203, 0x040506}, {0x0A0B0C, 0x0D0E0F}}));
    f.pixels.resize(14);
    EXPECT_EQ(decodeBmp(f.build()).pixels, opaque({0x0A0B0C, 0x0D0E0F, 0x010203, 0x040506}));
}

// Each file in the folder is one fault a reader meets in the wild; every one must be refused.
TEST(Decodes, RefusesEveryMalformedFixture) {
    const std::filesystem::path folder = std::filesystem::path(RIMOK_FIXTURES_DIR) / "malformed";
    int seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".bmp") {
            continue;
        }
        ++seen;
        EXPECT_EQ(messageOf([&] { loadBmpFile(entry.path().string(), "shown"); }), msg::kInvalidBitmap)
            << entry.path().filename();
        // stderr says why.
        EXPECT_NE(reasonGiven([&] { loadBmpFile(entry.path().string(), "shown"); }), "")
            << entry.path().filename();
    }
    EXPECT_GT(seen, 0);
}

// Larger files from another encoder, in the forms it writes, against the picture they were made from.
class FromImageMagick : public ::testing::Test {
  protected:
    static constexpr const char* kConvert = "/usr/bin/convert";

    void SetUp() override {
        if (::access(kConvert, X_OK) != 0) {
            FAIL() << "imagemagick is not installed (scripts/test installs it)";
        }
    }

    // A picture of `colours.size()` colours in blocks, as a binary PPM and as the pixels it holds.
    Pixels makeReference(const std::string& path, int w, int h, const Pixels& colours) {
        std::string ppm = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
        Pixels pixels;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const std::uint32_t c = colours[static_cast<std::size_t>(x / 3 + y / 2) % colours.size()];
                ppm += static_cast<char>(c >> 16);
                ppm += static_cast<char>(c >> 8);
                ppm += static_cast<char>(c);
                pixels.push_back(c | 0xFF000000u);
            }
        }
        writeFileBytes(path, ppm);
        return pixels;
    }

    Picture convertAndLoad(const std::string& from, const std::string& options, const std::string& to) {
        const std::string command = std::string(kConvert) + " " + from + " " + options + " " + to;
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        const std::string path = to.substr(to.find(':') + 1);
        return loadBmpFile(path, path);
    }

    ScratchFolder dir;
};

TEST_F(FromImageMagick, EveryFormItWrites) {
    Pixels eight = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0x102030, 0xC86432, 0x080808};
    Pixels forty;
    for (std::uint32_t i = 0; i < 40; ++i) {
        forty.push_back(i * 6 << 16 | (255 - i * 5) << 8 | (i * 37 % 256));
    }
    const Pixels few = makeReference(dir / "few.ppm", 37, 23, eight);
    const Pixels many = makeReference(dir / "many.ppm", 61, 29, forty);
    const Pixels two = makeReference(dir / "two.ppm", 45, 7, {0x000000, 0xFFFFFF});
    struct Form {
        const Pixels& expected;
        std::string from, options, format, name;
        int depth, headerSize, compression;
    };
    const Form forms[] = {
        {many, "many.ppm", "-type TrueColor -compress None", "BMP3", "true24.bmp", 24, 40, 0},
        {many, "many.ppm", "-type TrueColor -compress None", "BMP2", "core24.bmp", 24, 12, 0},
        {many, "many.ppm", "-type Palette -compress None", "BMP3", "palette8.bmp", 8, 40, 0},
        {many, "many.ppm", "-type Palette -compress RLE", "BMP3", "rle8.bmp", 8, 40, 1},
        {few, "few.ppm", "-type Palette -compress None", "BMP3", "palette4.bmp", 4, 40, 0},
        {few, "few.ppm", "-type Palette -compress None", "BMP2", "core4.bmp", 4, 12, 0},
        {two, "two.ppm", "-type Bilevel -compress None", "BMP3", "bilevel.bmp", 1, 40, 0},
    };
    for (const Form& form : forms) {
        const Picture picture =
            convertAndLoad(dir / form.from, form.options, form.format + ":" + (dir / form.name));
        const std::string file = fileBytes(dir / form.name);
        // Make sure the encoder wrote the form this row is about.
        ASSERT_GE(file.size(), 54u) << form.name;
        EXPECT_EQ(static_cast<unsigned char>(file[14]), form.headerSize) << form.name;
        EXPECT_EQ(static_cast<unsigned char>(file[form.headerSize == 12 ? 24 : 28]), form.depth) << form.name;
        if (form.headerSize == 40) {
            EXPECT_EQ(static_cast<unsigned char>(file[30]), form.compression) << form.name;
        }
        EXPECT_EQ(picture.pixels, form.expected) << form.name;
    }
}

// The pixels of a binary PPM as ImageMagick writes it (one "P6 w h 255" header, RGB bytes).
Pixels readPpm(const std::string& path) {
    std::istringstream in(fileBytes(path));
    std::string magic;
    int w = 0, h = 0, maxValue = 0;
    in >> magic >> w >> h >> maxValue;
    in.get();
    EXPECT_EQ(magic, "P6");
    EXPECT_EQ(maxValue, 255);
    Pixels pixels;
    for (int i = 0; i < w * h; ++i) {
        const auto r = static_cast<unsigned char>(in.get());
        const auto g = static_cast<unsigned char>(in.get());
        const auto b = static_cast<unsigned char>(in.get());
        pixels.push_back(0xFF000000u | std::uint32_t{r} << 16 | std::uint32_t{g} << 8 | b);
    }
    return pixels;
}

// The largest difference of one channel between two pictures of the same size.
int largestChannelDifference(const Pixels& a, const Pixels& b) {
    int largest = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        for (int shift : {0, 8, 16}) {
            largest = std::max(largest, std::abs(static_cast<int>(a[i] >> shift & 0xFF) -
                                                 static_cast<int>(b[i] >> shift & 0xFF)));
        }
    }
    return largest;
}

// The forms ImageMagick writes by default ("convert photo.jpg photo.bmp": the 124-byte header; 108 for
// one bit a pixel) and on request, checked against ImageMagick's own decoding of the same file with
// transparent pixels put over black. Where 5-bit channels are widened or alpha applied the two may
// round apart by one.
//
// Its reader does not widen channels of fewer than 5 bits (an opaque 1-bit alpha reads as 128, a 4-bit
// 15 as 240), so the 1- and 4-bit alpha forms are checked against the picture they were made from:
// where it is opaque the colour within the channel's step, where it is clear black.
TEST_F(FromImageMagick, TheLongerHeadersAsItDecodesThem) {
    Pixels forty;
    for (std::uint32_t i = 0; i < 40; ++i) {
        forty.push_back(i * 6 << 16 | (255 - i * 5) << 8 | (i * 37 % 256));
    }
    makeReference(dir / "many.ppm", 61, 29, forty);
    makeReference(dir / "few.ppm", 37, 23, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0x102030});
    makeReference(dir / "two.ppm", 45, 7, {0x000000, 0xFFFFFF});
    // Alpha running through every level, opaque and clear included: 0xAARRGGBB.
    constexpr int kW = 64, kH = 9;
    auto rgba = [](int x, int y) {
        const int a = y == 0 ? 0 : y == kH - 1 ? 255 : std::min(255, (x + kW * y) * 255 / (kW * kH - 1));
        return static_cast<std::uint32_t>(a) << 24 | static_cast<std::uint32_t>(x * 4) << 16 |
               static_cast<std::uint32_t>(255 - y * 20) << 8 | static_cast<std::uint32_t>(x * y % 256);
    };
    {
        std::string pam = "P7\nWIDTH " + std::to_string(kW) + "\nHEIGHT " + std::to_string(kH) +
                          "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                for (int shift : {16, 8, 0, 24}) {
                    pam += static_cast<char>(rgba(x, y) >> shift);
                }
            }
        }
        writeFileBytes(dir / "alpha.pam", pam);
    }
    const struct {
        std::string from, options, name;
        int headerSize, depth, compression, tolerance;
        int shortAlphaStep;  // not 0: checked against the picture made, its channels of this step
    } forms[] = {
        {"many.ppm", "-type TrueColor", "v5-true24.bmp", 124, 24, 0, 0, 0},
        {"many.ppm", "-type Palette -compress None", "v5-palette8.bmp", 124, 8, 0, 0, 0},
        {"many.ppm", "-type Palette", "v5-rle8.bmp", 124, 8, 1, 0, 0},
        {"few.ppm", "-type Palette -compress None", "v5-palette4.bmp", 124, 4, 0, 0, 0},
        {"two.ppm", "-type Bilevel", "v4-bilevel.bmp", 108, 1, 0, 0, 0},
        {"many.ppm", "-define bmp:subtype=RGB565", "v5-rgb565.bmp", 124, 16, 3, 1, 0},
        {"many.ppm", "-define bmp:subtype=RGB555", "v5-rgb555.bmp", 124, 16, 3, 1, 0},
        {"alpha.pam", "", "v5-alpha32.bmp", 124, 32, 3, 1, 0},
        {"alpha.pam", "-define bmp:subtype=ARGB1555", "v5-argb1555.bmp", 124, 16, 3, 0, 255 / 31},
        {"alpha.pam", "-define bmp:subtype=ARGB4444", "v5-argb4444.bmp", 124, 16, 3, 0, 255 / 15},
    };
    for (const auto& form : forms) {
        const Picture picture = convertAndLoad(dir / form.from, form.options, dir / form.name);
        const std::string file = fileBytes(dir / form.name);
        ASSERT_GE(file.size(), 14u + 124u) << form.name;
        EXPECT_EQ(static_cast<unsigned char>(file[14]), form.headerSize) << form.name;
        EXPECT_EQ(static_cast<unsigned char>(file[28]), form.depth) << form.name;
        EXPECT_EQ(static_cast<unsigned char>(file[30]), form.compression) << form.name;
        if (form.shortAlphaStep != 0) {
            ASSERT_EQ(picture.pixels.size(), std::size_t{kW * kH}) << form.name;
            for (int y : {0, kH - 1}) {
                for (int x = 0; x < kW; ++x) {
                    const std::uint32_t made = rgba(x, y);
                    const Pixels expected = {y == 0 ? 0xFF000000u : made | 0xFF000000u};
                    EXPECT_LE(largestChannelDifference({picture.at(x, y)}, expected),
                              y == 0 ? 0 : form.shortAlphaStep)
                        << form.name << " at " << x << "," << y;
                }
            }
            continue;
        }
        const std::string reference = dir / (form.name + ".ppm");
        const std::string command = std::string(kConvert) + " " + (dir / form.name) +
                                    " -background black -alpha remove -depth 8 ppm:" + reference;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const Pixels expected = readPpm(reference);
        ASSERT_EQ(picture.pixels.size(), expected.size()) << form.name;
        EXPECT_LE(largestChannelDifference(picture.pixels, expected), form.tolerance) << form.name;
        if (form.tolerance == 0) {
            EXPECT_EQ(picture.pixels, expected) << form.name;
        }
    }
}

// Files GIMP exported (see the fixtures' README), against the picture they were made from: exact where
// the channels have 8 bits, within half a step where GIMP had fewer, and composited over black where
// the picture has alpha. A 1-bit alpha is checked where the picture is fully clear or fully opaque.
TEST(FromGimp, ItsExportsShowThePictureTheyWereMadeFrom) {
    constexpr int kW = 37, kH = 23;
    enum class Alpha { None, Full, OneBit };
    const struct {
        const char* name;
        int headerSize;
        Alpha alpha;
        int tolerance;
    } files[] = {
        {"v5-rgb888-default.bmp", 124, Alpha::None, 0},
        {"v5-argb8888-default.bmp", 124, Alpha::Full, 0},
        {"v3-xrgb8888.bmp", 56, Alpha::None, 0},
        {"v3-argb8888.bmp", 56, Alpha::Full, 0},
        {"v3-rgb565.bmp", 56, Alpha::None, 255 / 31 / 2 + 1},
        {"v3-argb1555.bmp", 56, Alpha::OneBit, 255 / 31 / 2 + 1},
    };
    for (const auto& file : files) {
        const std::string path = std::string(RIMOK_FIXTURES_DIR) + "/gimp/" + file.name;
        EXPECT_EQ(static_cast<unsigned char>(fileBytes(path)[14]), file.headerSize) << file.name;
        const Picture picture = loadBmpFile(path, path);
        ASSERT_EQ(picture.width, kW) << file.name;
        ASSERT_EQ(picture.height, kH) << file.name;
        int largest = 0;
        for (int y = 0; y < kH; ++y) {
            const int a = y < 3 ? 0 : y >= kH - 3 ? 255 : -1;
            if (file.alpha == Alpha::OneBit && a < 0) {
                continue;
            }
            for (int x = 0; x < kW; ++x) {
                const int made[] = {x * 7 % 256, (255 - y * 11) % 256, x * y * 3 % 256};
                const int alpha = file.alpha == Alpha::None ? 255 : a >= 0 ? a : (x * 7 + y * 13) % 256;
                std::uint32_t expected = 0xFF000000u;
                for (int c = 0; c < 3; ++c) {
                    expected |= static_cast<std::uint32_t>((made[c] * alpha + 127) / 255) << (16 - 8 * c);
                }
                largest = std::max(largest, largestChannelDifference({picture.at(x, y)}, {expected}));
            }
        }
        EXPECT_LE(largest, file.tolerance) << file.name;
    }
}

TEST(LoadBmpFile, CannotOpenNamesTheShownPath) {
    ScratchFolder dir;
    const std::string shown = "/shown/SEA.BMP";
    const std::string expected = formatMessage(msg::kCannotOpen, shown);
    std::filesystem::create_directory(dir / "folder.bmp");
    ::mkfifo((dir / "fifo.bmp").c_str(), 0666);
    writeFileBytes(dir / "locked.bmp", variant([](BmpFile&) {}));
    ::chmod((dir / "locked.bmp").c_str(), 0);
    EXPECT_EQ(messageOf([&] { loadBmpFile(dir / "missing.bmp", shown); }), expected);
    EXPECT_EQ(reasonGiven([&] { loadBmpFile(dir / "missing.bmp", shown); }), "No such file or directory");
    EXPECT_EQ(reasonGiven([&] { loadBmpFile(dir / "folder.bmp", shown); }), "not a regular file");
    EXPECT_EQ(messageOf([&] { loadBmpFile(dir / "folder.bmp", shown); }), expected);
    // A FIFO must neither hang the open nor be read.
    EXPECT_EQ(messageOf([&] { loadBmpFile(dir / "fifo.bmp", shown); }), expected);
    EXPECT_EQ(
        faults::runAsUnprivileged([&] { return messageOf([&] { loadBmpFile(dir / "locked.bmp", shown); }); }),
        expected);
}

// What loading the file says: its first pixels, or the message and the reason it was refused.
std::string outcomeOfLoading(const std::string& path) {
    try {
        const Picture p = loadBmpFile(path, path);
        return std::to_string(p.width) + "x" + std::to_string(p.height) + " first " +
               std::to_string(p.pixels[0]);
    } catch (const RimokError& e) {
        return std::string(e.what()) + ": " + e.reason();
    }
}

// Files far larger than their pictures, made sparse so they cost no disk. The reader judges each by its
// headers and reads only the bytes they claim, so neither the time nor the memory follows the file's
// size: a child allowed 256 MiB beyond its start loads each. Reading the whole of one first would
// need gigabytes.
TEST(LoadBmpFile, AHugeFileIsReadOnlyAsFarAsItsHeadersClaim) {
    if (!kAddressSpaceCanBeLimited) {
        GTEST_SKIP() << "the address space of a sanitized build cannot be limited";
    }
    ScratchFolder dir;
    constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;
    const std::string invalid = std::string(msg::kInvalidBitmap) + ": ";
    const std::string small24 = direct(24, 3, 2, packRows(24, {{0x010203, 2, 3}, {0x040506, 5, 6}})).build();
    const std::string rle8 = indexed(40, 8, 100, 100, greys(2), std::string("\x00\x01", 2), 1).build();
    // 16384 x 16384 at 32 bits: 1 GiB of pixels, at the pixel limit.
    const std::string claims1GiB = direct(32, 16384, 16384, "").build();
    const struct {
        const char* name;
        std::string head;
        std::uint64_t size;
        std::string expected;
    } cases[] = {
        {"2 GB starting XX", "XX", 2 * kGiB, invalid + "signature is not \"BM\""},
        {"40 GB holding a 3 x 2 picture", small24, 40 * kGiB, "3x2 first " + std::to_string(0xFF040506u)},
        {"40 GB holding a run-length picture", rle8, 40 * kGiB,
         "100x100 first " + std::to_string(0xFF000000u)},
        // A hostile header: the whole claim one byte short of the file. Refused before anything is
        // allocated for it; an allocation would fail here and say so.
        {"claims a gigabyte, one byte short", claims1GiB, 54 + kGiB - 1,
         invalid + "pixel data ends at byte " + std::to_string(54 + kGiB) + " of " +
             std::to_string(54 + kGiB - 1)},
        // An honest claim with no memory to hold it is refused, never reported as an exception's name.
        {"claims a gigabyte, no memory for it", claims1GiB, 54 + kGiB,
         invalid + "not enough memory for 16384 x 16384 pixels"},
    };
    for (const auto& c : cases) {
        const std::string path = dir / "huge.bmp";
        writeFileBytes(path, c.head);
        std::filesystem::resize_file(path, c.size);
        EXPECT_EQ(runWithMemoryLimit(256u << 20, [&] { return outcomeOfLoading(path); }), c.expected)
            << c.name;
        std::filesystem::remove(path);
    }
}

// A file is read a megabyte at a time; pictures whose rows and run-length codes cross those pieces
// decode as the same bytes do in memory.
TEST(LoadBmpFile, ReadingInPiecesGivesThePicturesOfTheWholeFile) {
    ScratchFolder dir;
    // Literal runs of 255 and single-pixel runs: codes of every length fall across each boundary.
    std::string rle8;
    std::string rle4;
    for (int row = 0; row < 1200; ++row) {
        for (int run = 0; run < 8; ++run) {
            rle8 += std::string("\x00\xFF", 2);
            rle4 += std::string("\x00\xFF", 2);
            for (int i = 0; i < 255; ++i) {
                rle8 += static_cast<char>((row + run * i) % 16);
            }
            rle8 += '\0';
            for (int i = 0; i < 128; ++i) {
                rle4 += static_cast<char>(row * 7 + i);
            }
            rle8 += std::string("\x01\x05", 2);
            rle4 += std::string("\x03\x5A", 2);
        }
        rle8 += std::string("\x00\x00", 2);
        rle4 += std::string("\x00\x00", 2);
    }
    std::vector<std::vector<std::uint32_t>> rows(700, std::vector<std::uint32_t>(1001));
    for (std::size_t y = 0; y < rows.size(); ++y) {
        for (std::size_t x = 0; x < rows[y].size(); ++x) {
            rows[y][x] = static_cast<std::uint32_t>(x * 2654435761u + y * 40503u);
        }
    }
    auto masked = [&](std::uint32_t mask) {
        auto r = rows;
        for (auto& row : r) {
            for (auto& v : row) {
                v &= mask;
            }
        }
        return r;
    };
    const struct {
        const char* name;
        BmpFile file;
    } cases[] = {
        {"rle8", indexed(40, 8, 2048, 1200, greys(16), rle8, 1)},
        {"rle4", indexed(124, 4, 2048, 1200, greys(16), rle4, 2)},
        {"24 bits, odd width", direct(24, 1001, 700, packRows(24, masked(0xFFFFFF)))},
        {"alpha at 16 bits, top-down",
         longer(124, 16, 1001, -700, packRows(16, masked(0xFFFF)), {0x7C00, 0x03E0, 0x001F, 0x8000})},
        {"alpha at 32 bits",
         longer(56, 32, 1001, 700, packRows(32, rows), {0xFF0000, 0xFF00, 0xFF, 0xFF000000})},
        {"one bit", indexed(40, 1, 12000, 800, {0x102030, 0xF0E0D0},
                            [] {
                                std::vector<std::vector<std::uint32_t>> bits(
                                    800, std::vector<std::uint32_t>(12000));
                                for (std::size_t y = 0; y < bits.size(); ++y) {
                                    for (std::size_t x = 0; x < bits[y].size(); ++x) {
                                        bits[y][x] = (x * 7 + y * 3) % 5 < 2;
                                    }
                                }
                                return packRows(1, bits);
                            }())},
    };
    for (const auto& c : cases) {
        const std::string bytes = c.file.build();
        ASSERT_GT(bytes.size(), std::size_t{1} << 20) << c.name;
        writeFileBytes(dir / "big.bmp", bytes);
        const Picture fromFile = loadBmpFile(dir / "big.bmp", "big.bmp");
        const Picture inMemory = decodeBmp(bytes);
        EXPECT_EQ(fromFile.width, inMemory.width) << c.name;
        EXPECT_TRUE(fromFile.pixels == inMemory.pixels) << c.name;
    }
}

// What another reader of the same files (the quick path for the daily picture) learns from the headers.
TEST(ReadBmpLayout, SaysWhereThePixelRowsAre) {
    ScratchFolder dir;
    BmpFile f = longer(124, 24, 5, -3,
                       packRows(24, {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {11, 12, 13, 14, 15}}), {}, 0);
    writeFileBytes(dir / "v5.bmp", f.build());
    const FileDescriptor fd(openRegularFile(dir / "v5.bmp"));
    const BmpLayout layout = readBmpLayout(fd.get(), "v5.bmp");
    EXPECT_EQ(layout.headerSize, 124u);
    EXPECT_EQ(layout.width, 5);
    EXPECT_EQ(layout.height, 3);
    EXPECT_TRUE(layout.topDown);
    EXPECT_EQ(layout.depth, 24);
    EXPECT_EQ(layout.compression, BmpCompression::Uncompressed);
    EXPECT_EQ(layout.dataAt, 14u + 124u);
    EXPECT_EQ(layout.rowBytes, 15u);
    EXPECT_EQ(layout.stride, 16u);
    EXPECT_EQ(layout.fileSize, 14u + 124u + 48u);

    writeFileBytes(dir / "cut.bmp", f.build().substr(0, 14 + 124 + 40));
    const FileDescriptor cut(openRegularFile(dir / "cut.bmp"));
    EXPECT_EQ(reasonGiven([&] { readBmpLayout(cut.get(), "cut.bmp"); }),
              "pixel data ends at byte 185 of 178");
}

Picture pattern(std::int32_t w, std::int32_t h) {
    Picture p;
    p.width = w;
    p.height = h;
    for (std::int32_t y = 0; y < h; ++y) {
        for (std::int32_t x = 0; x < w; ++x) {
            p.pixels.push_back(0xFF000000u | static_cast<std::uint32_t>(x * 37 + y * 11) % 256 << 16 |
                               static_cast<std::uint32_t>(x * y + 5) % 256 << 8 |
                               static_cast<std::uint32_t>(x ^ y) % 256);
        }
    }
    return p;
}

TEST(SaveBmpFile, WritesThe24BitFormByteForByte) {
    ScratchFolder dir;
    Picture p;
    p.width = 2;
    p.height = 2;
    p.pixels = {0xFF010203, 0xFF040506, 0xFF0A0B0C, 0xFF0D0E0F};
    saveBmpFile(p, dir / "out.bmp", "out.bmp");
    const unsigned char expected[] = {
        'B',  'M',  70,   0,    0,    0,    0, 0, 0, 0, 54, 0, 0, 0,  // file header
        40,   0,    0,    0,    2,    0,    0, 0, 2, 0, 0,  0, 1, 0, 24, 0,
        0,    0,    0,    0,    16,   0,    0, 0,                            // info header
        0xC4, 0x0E, 0,    0,    0xC4, 0x0E, 0, 0, 0, 0, 0,  0, 0, 0, 0,  0,  // 3780 px/m, no palette
        0x0C, 0x0B, 0x0A, 0x0F, 0x0E, 0x0D, 0, 0,                            // bottom row, padded
        0x03, 0x02, 0x01, 0x06, 0x05, 0x04, 0, 0};                           // top row
    EXPECT_EQ(fileBytes(dir / "out.bmp"),
              std::string(reinterpret_cast<const char*>(expected), sizeof expected));
}

TEST(SaveBmpFile, RoundTripsEveryRowPadding) {
    ScratchFolder dir;
    for (std::int32_t w = 1; w <= 5; ++w) {
        for (std::int32_t h : {1, 3}) {
            const Picture p = pattern(w, h);
            saveBmpFile(p, dir / "out.bmp", "out.bmp");
            const std::string file = fileBytes(dir / "out.bmp");
            EXPECT_EQ(file.size(), 54 + static_cast<std::size_t>((w * 3 + 3) / 4 * 4 * h));
            const Picture back = decodeBmp(file);
            EXPECT_EQ(back.width, w);
            EXPECT_EQ(back.height, h);
            EXPECT_EQ(back.pixels, p.pixels) << w << " x " << h;
        }
    }
}

TEST(SaveBmpFile, An8KPictureRoundTrips) {
    ScratchFolder dir;
    const Picture p = pattern(7680, 4320);
    saveBmpFile(p, dir / "8k.bmp", "8k.bmp");
    EXPECT_EQ(loadBmpFile(dir / "8k.bmp", "8k.bmp").pixels, p.pixels);
}

TEST(SaveBmpFile, ReplacesAnOldFileAndKeepsItsMode) {
    ScratchFolder dir;
    const std::string target = dir / "RIMOK00.BMP";
    writeFileBytes(target, "old content");
    ::chmod(target.c_str(), 0640);
    saveBmpFile(pattern(3, 2), target, "RIMOK00.BMP");
    EXPECT_EQ(decodeBmp(fileBytes(target)).pixels, pattern(3, 2).pixels);
    struct stat st {};
    ::stat(target.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"RIMOK00.BMP"});
}

// A picture kept elsewhere and linked in: the link stays and the linked file takes the new picture.
TEST(SaveBmpFile, LinkedPictureIsReplacedWhereItLies) {
    ScratchFolder dir;
    ::mkdir((dir / "store").c_str(), 0755);
    writeFileBytes(dir / "store/wallpaper.bmp", "old content");
    ASSERT_EQ(::symlink("store/wallpaper.bmp", (dir / "RIMOK00.BMP").c_str()), 0);
    saveBmpFile(pattern(3, 2), dir / "RIMOK00.BMP", "RIMOK00.BMP");
    struct stat st {};
    ASSERT_EQ(::lstat((dir / "RIMOK00.BMP").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(decodeBmp(fileBytes(dir / "store/wallpaper.bmp")).pixels, pattern(3, 2).pixels);
    EXPECT_EQ(namesIn(dir / "store"), std::set<std::string>{"wallpaper.bmp"});
}

// Whatever byte a save stops at, the old file stays whole, nothing else is left behind, and the
// message is the stream write error.
TEST(SaveBmpFile, StoppedAtEveryByteKeepsTheOldFile) {
    ScratchFolder dir;
    const std::string target = dir / "RIMOK00.BMP";
    saveBmpFile(pattern(2, 2), target, "RIMOK00.BMP");
    const std::string old = fileBytes(target);
    const Picture next = pattern(5, 3);
    const std::size_t size = 54 + 16 * 3;
    for (std::size_t limit = 0; limit <= size; ++limit) {
        const std::string outcome = faults::runInChildWithFileSizeLimit(
            limit, [&] { return messageOf([&] { saveBmpFile(next, target, "RIMOK00.BMP"); }); });
        if (limit == size) {
            EXPECT_EQ(outcome, "(no error)");
            EXPECT_EQ(decodeBmp(fileBytes(target)).pixels, next.pixels);
            break;
        }
        EXPECT_EQ(outcome, msg::kStreamWriteError) << "limit " << limit;
        EXPECT_EQ(fileBytes(target), old) << "limit " << limit;
        EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"RIMOK00.BMP"}) << "limit " << limit;
    }
}

// A real full file system: a small tmpfs filled almost to the brim before the save.
TEST(SaveBmpFile, FullDiskKeepsTheOldFile) {
    ScratchFolder dir;
    const std::string mountPoint = dir / "disk";
    std::filesystem::create_directory(mountPoint);
    const std::string outcome = runOnSmallTmpfs(mountPoint, 256 * 1024, [&] {
        const std::string target = mountPoint + "/RIMOK00.BMP";
        saveBmpFile(pattern(4, 4), target, "RIMOK00.BMP");
        const std::string old = fileBytes(target);
        // Fill what is left, then leave a few pages free: less than the new picture needs.
        {
            std::ofstream filler(mountPoint + "/filler", std::ios::binary);
            const std::string block(4096, 'x');
            while (filler.write(block.data(), block.size())) {
            }
        }
        std::filesystem::resize_file(mountPoint + "/filler",
                                     std::filesystem::file_size(mountPoint + "/filler") - 16384);
        std::string report = messageOf([&] { saveBmpFile(pattern(200, 200), target, "RIMOK00.BMP"); });
        report += fileBytes(target) == old ? "|old whole" : "|old changed";
        for (const auto& name : namesIn(mountPoint)) {
            report += "|" + name;
        }
        return report;
    });
    if (outcome == kCannotMount) {
        GTEST_SKIP() << outcome;
    }
    EXPECT_EQ(outcome, std::string(msg::kStreamWriteError) + "|old whole|RIMOK00.BMP|filler");
}

TEST(SaveBmpFile, CannotCreateNamesTheShownPath) {
    ScratchFolder dir;
    const std::string shown = "/shown/RIMOK00.BMP";
    const std::string expected = formatMessage(msg::kCannotCreate, shown);
    std::filesystem::create_directory(dir / "RIMOK00.BMP");
    EXPECT_EQ(messageOf([&] { saveBmpFile(pattern(1, 1), dir / "RIMOK00.BMP", shown); }), expected);
    EXPECT_EQ(messageOf([&] { saveBmpFile(pattern(1, 1), dir / "no-such-folder/RIMOK00.BMP", shown); }),
              expected);

    // Met by an ordinary user, as root writes regardless: a read-only folder, and a read-only file in a
    // folder that would let it be replaced.
    const struct {
        const char* name;
        mode_t folderMode;
        mode_t fileMode;
    } locks[] = {{"locked", 0555, 0644}, {"open", 0777, 0444}};
    for (const auto& lock : locks) {
        const std::string folder = dir / lock.name;
        const std::string target = folder + "/RIMOK00.BMP";
        std::filesystem::create_directory(folder);
        writeFileBytes(target, "old");
        ::chmod(target.c_str(), lock.fileMode);
        ::chmod(folder.c_str(), lock.folderMode);
        EXPECT_EQ(faults::runAsUnprivileged(
                      [&] { return messageOf([&] { saveBmpFile(pattern(1, 1), target, shown); }); }),
                  expected)
            << lock.name;
        EXPECT_EQ(fileBytes(target), "old") << lock.name;
        EXPECT_EQ(namesIn(folder), std::set<std::string>{"RIMOK00.BMP"}) << lock.name;
    }
}

}  // namespace
}  // namespace rimok
