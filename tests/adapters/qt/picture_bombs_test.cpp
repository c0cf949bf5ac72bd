// SPDX-License-Identifier: MIT
// Pictures made to cost a reader far more than their pixels: text chunks that inflate, a JPEG that
// repeats one scan, an animation's large canvas. Each is made by rimok-render as a user would, in a
// process of its own whose peak memory and processor time the kernel reports (through /usr/bin/time),
// and must stay within 4 bytes a screen pixel and 4 bytes a picture pixel and 64 MB, and 2 s of
// processor time (not of the clock, which a busy machine stretches). The scan bound is checked against
// djpeg's own -maxscan.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <zlib.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "adapters/qt/jpeg_scans.h"
#include "adapters/qt/qt_picture_reader.h"
#include "base/error.h"
#include "base/messages.h"
#include "tests/adapters/qt/webp_fixtures.h"
#include "tests/support/bmp_test_support.h"
#include "tests/support/qt_app_for_tests.h"

extern char** environ;

namespace rimok {
namespace {

using testing::fileBytes;
using testing::ScratchFolder;
using testing::writeFileBytes;

constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;

std::string bigEndian32(std::uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

std::string littleEndian(std::uint32_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) {
        out += static_cast<char>(value >> (8 * i));
    }
    return out;
}

std::uint32_t crc32(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= static_cast<unsigned char>(c);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

std::string pngChunk(const std::string& type, const std::string& data) {
    return bigEndian32(static_cast<std::uint32_t>(data.size())) + type + data +
           bigEndian32(crc32(type + data));
}

// A zlib stream of `size` bytes of one letter: a few kilobytes that inflate to `size`.
std::string deflated(std::size_t size) {
    const QByteArray packed = qCompress(QByteArray(static_cast<qsizetype>(size), 'A'), 9);
    return packed.mid(4).toStdString();  // qCompress puts the length before the stream
}

std::string encoded(const QImage& image, const char* format,
                    const std::function<void(QImageWriter&)>& set = {}) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (set) {
        set(writer);
    }
    if (!writer.write(image)) {
        throw std::runtime_error("cannot write the " + std::string(format) + " fixture");
    }
    return bytes.toStdString();
}

QImage smallPicture() {
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(QColor(0x33, 0x66, 0x99));
    return image;
}

// A small PNG with `before` put in after its header chunk and `after` before its end chunk.
std::string pngWith(const std::string& before, const std::string& after) {
    const std::string png = encoded(smallPicture(), "png");
    const std::size_t afterHeader = 8 + 12 + 13;
    const std::size_t end = png.size() - 12;
    return png.substr(0, afterHeader) + before + png.substr(afterHeader, end - afterHeader) + after +
           png.substr(end);
}

std::string repeated(int times, const std::function<std::string(int)>& chunk) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += chunk(i);
    }
    return out;
}

// A progressive grey JPEG of size x size whose last scan (with the Huffman table before it) comes
// again until the file has `scans` scans. The picture is one flat grey, so that a scan of its fine
// detail takes a few bytes however large the picture.
std::string jpegWithScans(int size, std::size_t scans) {
    QImage image(size, size, QImage::Format_Grayscale8);
    image.fill(128);
    const std::string jpeg =
        encoded(image, "jpeg", [](QImageWriter& writer) { writer.setProgressiveScanWrite(true); });
    const std::size_t lastScan = jpeg.rfind("\xFF\xDA");
    const std::size_t table = jpeg.rfind("\xFF\xC4", lastScan);
    const std::size_t from = table == std::string::npos ? lastScan : table;
    const std::string again = jpeg.substr(from, jpeg.size() - 2 - from);
    std::string out = jpeg.substr(0, jpeg.size() - 2);
    for (std::size_t n = jpegScanCount(jpeg); n < scans; ++n) {
        out += again;
    }
    return out + "\xFF\xD9";
}

// A progressive colour JPEG whose frame header claims `width` x `height` pixels with every colour at
// full resolution, which libjpeg would hold as DCT coefficients, 6 bytes a pixel, until its last scan;
// its scans are a small picture's, so that a decoder trusting the header allocates before it finds out.
std::string progressiveJpegClaiming(int width, int height) {
    std::string jpeg =
        encoded(smallPicture(), "jpeg", [](QImageWriter& writer) { writer.setProgressiveScanWrite(true); });
    const std::size_t frame = jpeg.find("\xFF\xC2");
    // The marker, the length (2 bytes), the precision, the height and width, the number of colours,
    // then three bytes for each: its number, its sampling and its table.
    jpeg[frame + 5] = static_cast<char>(height >> 8);
    jpeg[frame + 6] = static_cast<char>(height & 0xFF);
    jpeg[frame + 7] = static_cast<char>(width >> 8);
    jpeg[frame + 8] = static_cast<char>(width & 0xFF);
    for (int c = 0; c < static_cast<unsigned char>(jpeg[frame + 9]); ++c) {
        jpeg[frame + 10 + 3 * static_cast<std::size_t>(c) + 1] = 0x11;
    }
    return jpeg;
}

// An animated WebP of a width x height canvas whose only frame is a 16 x 16 red square at its
// top-left corner, the rest left transparent.
std::string animatedWebp(int width, int height) {
    QImage frame(16, 16, QImage::Format_ARGB32);
    frame.fill(QColor(255, 0, 0));
    const std::string still = encoded(frame, "webp", [](QImageWriter& writer) { writer.setQuality(100); });
    // The still's picture chunks, after "RIFF", its size and "WEBP", and after its VP8X chunk if it has one.
    const std::string picture = still.substr(still.compare(12, 4, "VP8X") == 0 ? 30 : 12);
    const std::string vp8x = std::string("VP8X") + littleEndian(10, 4) +
                             littleEndian(0x02 | 0x10, 4).substr(0, 4) +
                             littleEndian(static_cast<std::uint32_t>(width - 1), 3) +
                             littleEndian(static_cast<std::uint32_t>(height - 1), 3);
    const std::string anim =
        std::string("ANIM") + littleEndian(6, 4) + littleEndian(0, 4) + littleEndian(0, 2);
    const std::string frameData = littleEndian(0, 3) + littleEndian(0, 3) + littleEndian(15, 3) +
                                  littleEndian(15, 3) + littleEndian(100, 3) + std::string(1, '\0') + picture;
    std::string anmf =
        std::string("ANMF") + littleEndian(static_cast<std::uint32_t>(frameData.size()), 4) + frameData;
    if (anmf.size() % 2) {
        anmf += '\0';
    }
    const std::string body = "WEBP" + vp8x + anim + anmf;
    return "RIFF" + littleEndian(static_cast<std::uint32_t>(body.size()), 4) + body;
}

// Rows of a picture made at the largest sizes: `rows` rows of `columns` pixels of `pixelBytes`, each
// row filtered by the "Paeth" filter, which encoders choose for photos and which costs libpng the
// most to undo; every byte's difference from its prediction is stepAt(band row, column), the band
// row being the row's place in its band of kBand rows. Deflated a band at a time, each band
// flushed whole so that it stands alone, and a band that comes again copied: a picture at the size
// cap is made in a fraction of a second.
constexpr int kBand = 64;

struct DeflatedRows {
    std::string stream;  // deflate blocks, without zlib's header or end
    std::uint32_t adler = 1;
    std::size_t inflatedBytes = 0;
};

using StepAt = std::function<char(int, std::size_t)>;

void addRows(DeflatedRows& out, std::size_t pixelBytes, std::size_t columns, int rows, const StepAt& stepAt) {
    std::string band;
    const auto deflateBand = [&](int count) {
        band.clear();
        for (int r = 0; r < count; ++r) {
            band += '\4';  // Paeth
            for (std::size_t x = 0; x < columns; ++x) {
                band.append(pixelBytes, stepAt(r, x));
            }
        }
        z_stream z{};
        deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
        std::string packed(deflateBound(&z, band.size()) + 16, '\0');
        z.next_in = reinterpret_cast<Bytef*>(band.data());
        z.avail_in = static_cast<uInt>(band.size());
        z.next_out = reinterpret_cast<Bytef*>(packed.data());
        z.avail_out = static_cast<uInt>(packed.size());
        deflate(&z, Z_FULL_FLUSH);
        packed.resize(packed.size() - z.avail_out);
        deflateEnd(&z);
        return packed;
    };
    const auto append = [&](const std::string& packed, int times) {
        const std::uint32_t bandAdler =
            adler32(1, reinterpret_cast<const Bytef*>(band.data()), static_cast<uInt>(band.size()));
        for (int t = 0; t < times; ++t) {
            out.stream += packed;
            out.adler = adler32_combine(out.adler, bandAdler, static_cast<z_off_t>(band.size()));
            out.inflatedBytes += band.size();
        }
    };
    if (rows >= kBand) {
        const std::string packed = deflateBand(kBand);
        append(packed, rows / kBand);
    }
    if (rows % kBand != 0) {
        const std::string packed = deflateBand(rows % kBand);
        append(packed, 1);
    }
}

// A size x size PNG of `channels` channels of `depth` bits, interlaced or not, its pixels stepping
// as stepAt says.
std::string largePng(int size, int channels, int depth, bool interlaced, const StepAt& stepAt) {
    const int colourType = channels == 1 ? 0 : channels == 2 ? 4 : channels == 3 ? 2 : 6;
    const std::size_t pixelBytes = static_cast<std::size_t>(channels * depth / 8);
    DeflatedRows rows;
    if (!interlaced) {
        addRows(rows, pixelBytes, static_cast<std::size_t>(size), size, stepAt);
    } else {
        // The seven passes: where each starts and how far apart its pixels lie.
        const int start[7][2] = {{0, 0}, {4, 0}, {0, 4}, {2, 0}, {0, 2}, {1, 0}, {0, 1}};
        const int step[7][2] = {{8, 8}, {8, 8}, {4, 8}, {4, 4}, {2, 4}, {2, 2}, {1, 2}};
        for (int pass = 0; pass < 7; ++pass) {
            const int columns = (size - start[pass][0] + step[pass][0] - 1) / step[pass][0];
            const int passRows = (size - start[pass][1] + step[pass][1] - 1) / step[pass][1];
            addRows(rows, pixelBytes, static_cast<std::size_t>(columns), passRows, stepAt);
        }
    }
    const std::string header = bigEndian32(static_cast<std::uint32_t>(size)) +
                               bigEndian32(static_cast<std::uint32_t>(size)) + static_cast<char>(depth) +
                               static_cast<char>(colourType) + std::string(2, '\0') +
                               static_cast<char>(interlaced ? 1 : 0);
    // zlib's header, the bands, an empty last block, the sum of everything inflated.
    const std::string zlib =
        std::string("\x78\x9c", 2) + rows.stream + std::string("\x03\x00", 2) + bigEndian32(rows.adler);
    const auto chunk = [](const std::string& type, const std::string& data) {
        std::uint32_t crc =
            static_cast<std::uint32_t>(::crc32(0, reinterpret_cast<const Bytef*>(type.data()), 4));
        crc = static_cast<std::uint32_t>(
            ::crc32(crc, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
        return bigEndian32(static_cast<std::uint32_t>(data.size())) + type + data + bigEndian32(crc);
    };
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", zlib) +
           chunk("IEND", "");
}

// Few steps across each row, falling elsewhere from row to row: a few MB at these sizes.
char gentleSteps(int row, std::size_t x) {
    const std::size_t r = static_cast<std::size_t>(row);
    return static_cast<char>(((x + r) % 61 == 0 ? 1 : 0) + ((x * 7 + r) % 13 == 0 ? 2 : 0));
}

// A WebP of size x size pixels in bands of shades, with an alpha that varies as much where asked.
std::string largeWebp(int size, bool lossless, bool alpha) {
    return testing::encodedWebp(size, size, lossless, [alpha](int x, int y) {
        const auto shade = static_cast<std::uint32_t>((x / 61 + y / 7) & 0xFF);
        const std::uint32_t a = alpha ? static_cast<std::uint32_t>((x / 13 + y / 17) & 0xFF) : 0xFF;
        return a << 24 | shade << 16 | static_cast<std::uint32_t>((y / 61 * 3) & 0xFF) << 8 |
               static_cast<std::uint32_t>(((x + y) / 97) & 0xFF);
    });
}

// A lossless WebP's headers claiming size x size pixels, with no data behind them.
std::string losslessWebpHeader(int size) {
    const auto last = static_cast<std::uint32_t>(size - 1);
    const std::uint32_t bits = last | last << 14;  // the width, then the height, less one each
    const std::string vp8l = std::string("\x2f", 1) + littleEndian(bits, 4) + std::string(27, '\0');
    const std::string body = "WEBPVP8L" + littleEndian(static_cast<std::uint32_t>(vp8l.size()), 4) + vp8l;
    return "RIFF" + littleEndian(static_cast<std::uint32_t>(body.size()), 4) + body;
}

// An 8-bit RLE BMP of size x size pixels in runs of 255, a few MB for a picture at the size cap.
std::string largeRle8Bmp(int size) {
    testing::BmpFile bmp;
    bmp.width = size;
    bmp.height = size;
    bmp.depth = 8;
    bmp.compression = 1;
    for (std::uint32_t i = 0; i < 256; ++i) {
        bmp.palette.push_back(i << 16 | (i * 3 & 0xFF) << 8 | (255 - i));
    }
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; x += 255) {
            bmp.pixels += static_cast<char>(std::min(255, size - x));
            bmp.pixels += static_cast<char>((x / 255 + y / 255) & 0xFF);
        }
        bmp.pixels += std::string("\0\0", 2);
    }
    bmp.pixels += std::string("\0\1", 2);
    return bmp.build();
}

// A TIFF's headers for a size x size LZW-compressed RGB picture of 8 bits a channel, with a few
// bytes of data behind them.
std::string tiffHeader(int size) {
    const auto entry = [](std::uint32_t tag, std::uint32_t type, std::uint32_t count, std::uint32_t value) {
        return littleEndian(tag, 2) + littleEndian(type, 2) + littleEndian(count, 4) + littleEndian(value, 4);
    };
    constexpr std::uint32_t kShort = 3;
    constexpr std::uint32_t kLong = 4;
    constexpr std::uint32_t kEntries = 9;
    const std::uint32_t bitsAt = 8 + 2 + kEntries * 12 + 4;
    const std::uint32_t dataAt = bitsAt + 6;
    const auto side = static_cast<std::uint32_t>(size);
    return std::string("II*\0", 4) + littleEndian(8, 4) + littleEndian(kEntries, 2) +
           entry(256, kLong, 1, side) + entry(257, kLong, 1, side) + entry(258, kShort, 3, bitsAt) +
           entry(259, kShort, 1, 5) + entry(262, kShort, 1, 2) + entry(273, kLong, 1, dataAt) +
           entry(277, kShort, 1, 3) + entry(278, kLong, 1, side) + entry(279, kLong, 1, 16) +
           littleEndian(0, 4) + littleEndian(8, 2) + littleEndian(8, 2) + littleEndian(8, 2) +
           std::string(16, '\0');
}

struct RenderRun {
    int exitCode = -1;
    long peakKiB = 0;
    double cpuSeconds = 0;
    std::string stderrText;
};

// rimok-render making a wallpaper of the screen's size from `base`, with no settings and no display,
// under /usr/bin/time: a process that this test started itself would count this test's own memory as
// its peak, which the kernel carries over from the process that made it.
RenderRun render(const ScratchFolder& folder, const std::string& base, int screenWidth = kScreenWidth,
                 int screenHeight = kScreenHeight) {
    const std::string program = std::string(RIMOK_BUILD_DIR) + "/rimok-render";
    const std::string screen = std::to_string(screenWidth) + "x" + std::to_string(screenHeight);
    std::vector<std::string> args{"/usr/bin/time", "-f",     "%x %M %U %S", "-o",    folder / "usage",
                                  program,         "--base", base,          "--out", folder / "RIMOK00.BMP",
                                  "--screen",      screen};
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    // No settings file: the settings start as at a first run.
    std::vector<std::string> env{"HOME=" + folder.path(), "LANG=C.UTF-8", "PATH=/usr/bin:/bin",
                                 "RIMOK_INI=" + folder / "none.ini"};
    std::vector<char*> envp;
    for (std::string& entry : env) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, (folder / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t pid = 0;
    RenderRun run;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return run;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    double user = 0;
    double system = 0;
    // The figures are the last line; a line before it says when the program ended with an error.
    std::string usage = fileBytes(folder / "usage");
    usage.erase(usage.find_last_not_of('\n') + 1);
    std::istringstream(usage.substr(usage.rfind('\n') + 1)) >> run.exitCode >> run.peakKiB >> user >> system;
    run.cpuSeconds = user + system;
    run.stderrText = fileBytes(folder / "stderr");
    return run;
}

struct BombCase {
    const char* name;
    const char* extension;
    std::function<std::string()> file;
    std::uint64_t picturePixels;  // as its headers give them
    const char* refusal;          // a part of the reason on stderr; null when the wallpaper is made
};

void PrintTo(const BombCase& c, std::ostream* out) {
    *out << c.name;
}

class PictureBomb : public ::testing::TestWithParam<BombCase> {};

TEST_P(PictureBomb, CostsNoMoreThanItsPixels) {
    if (!testing::kAddressSpaceCanBeLimited) {
        GTEST_SKIP() << "AddressSanitizer's shadow memory and quarantine are no measure of the program's";
    }
    testing::ensureApplication();
    const BombCase& c = GetParam();
    ScratchFolder folder;
    const std::string file = c.file();
    ASSERT_LE(file.size(), 16u << 20) << "a bomb of at most 16 MB";
    const std::string base = folder / (std::string("bomb") + c.extension);
    writeFileBytes(base, file);

    const RenderRun run = render(folder, base);

    const std::uint64_t boundBytes =
        4ull * kScreenWidth * kScreenHeight + 4ull * c.picturePixels + (64ull << 20);
    std::printf("%s: %zu bytes, peak %ld KiB (bound %llu KiB), %.2f s of processor time\n", c.name,
                file.size(), run.peakKiB, static_cast<unsigned long long>(boundBytes >> 10), run.cpuSeconds);
    EXPECT_LE(static_cast<std::uint64_t>(run.peakKiB) << 10, boundBytes);
    EXPECT_LE(run.cpuSeconds, 2.0);
    if (c.refusal) {
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.stderrText.find(std::string(msg::kInvalidBitmap) + "。"), std::string::npos)
            << run.stderrText;
        EXPECT_NE(run.stderrText.find(c.refusal), std::string::npos) << run.stderrText;
    } else {
        EXPECT_EQ(run.exitCode, 0) << run.stderrText;
        EXPECT_EQ(fileBytes(folder / "RIMOK00.BMP").size(), 54u + 3u * kScreenWidth * kScreenHeight);
    }
}

// Each compressed text chunk inflates to just under libpng's limit of 8 MB.
const std::string kInflatesTo8MB = deflated((8u << 20) - 1000);

INSTANTIATE_TEST_SUITE_P(
    Bombs, PictureBomb,
    ::testing::Values(BombCase{"png_zTXt_chunks", ".png",
                               [] {
                                   return pngWith(repeated(200,
                                                           [](int i) {
                                                               return pngChunk(
                                                                   "zTXt", "k" + std::to_string(i) + '\0' +
                                                                               '\0' + kInflatesTo8MB);
                                                           }),
                                                  "");
                               },
                               64 * 48, nullptr},
                      BombCase{"png_iTXt_chunks_after_the_pixels", ".png",
                               [] {
                                   return pngWith("", repeated(300, [](int i) {
                                                      return pngChunk("iTXt",
                                                                      "k" + std::to_string(i) +
                                                                          std::string("\0\1\0\0\0", 5) +
                                                                          kInflatesTo8MB);
                                                  }));
                               },
                               64 * 48, nullptr},
                      BombCase{"png_tEXt_chunks_of_15_MB", ".png",
                               [] {
                                   return pngWith(repeated(300,
                                                           [](int i) {
                                                               return pngChunk(
                                                                   "tEXt", "k" + std::to_string(i) + '\0' +
                                                                               std::string(50000, 'B'));
                                                           }),
                                                  "");
                               },
                               64 * 48, nullptr},
                      BombCase{"jpeg_repeating_one_scan", ".jpg", [] { return jpegWithScans(4096, 3000); },
                               4096 * 4096, "3000 scans, more than 100"},
                      BombCase{"jpeg_progressive_of_16000_x_16000", ".jpg",
                               // Bytes after its end, so that it is long enough for the blocks it claims.
                               [] { return progressiveJpegClaiming(16000, 16000) + std::string(2u << 20, '\0'); },
                               16000 * 16000, "a progressive JPEG of 16000 x 16000 pixels, more than"},
                      BombCase{"jpeg_progressive_claiming_8000_squared_over_a_few_scans", ".jpg",
                               [] { return progressiveJpegClaiming(8000, 8000); }, 8000 * 8000, "too short for the"},
                      BombCase{"webp_animation_of_a_large_canvas", ".webp",
                               [] { return animatedWebp(9000, 9000); }, 9000 * 9000, nullptr},
                      // Legitimate pictures of nearly as much pixel data as a PNG may hold, a few MB
                      // each, and one of more.
                      BombCase{"png_of_8000_x_8000", ".png",
                               [] { return largePng(8000, 3, 8, false, gentleSteps); }, 8000ull * 8000,
                               nullptr},
                      BombCase{"png_of_8800_x_8800_interlaced", ".png",
                               [] { return largePng(8800, 3, 8, true, gentleSteps); }, 8800ull * 8800,
                               nullptr},
                      BombCase{"png_of_4800_x_4800_at_16_bits_with_alpha", ".png",
                               [] { return largePng(4800, 4, 16, false, gentleSteps); }, 4800ull * 4800,
                               nullptr},
                      BombCase{"png_of_11000_x_11000", ".png",
                               [] { return largePng(11000, 3, 8, false, gentleSteps); }, 11000ull * 11000,
                               "346 MiB of pixel data, more than 256 MiB"},
                      BombCase{"png_grey_of_16000_x_16000", ".png",
                               [] { return largePng(16000, 1, 8, false, gentleSteps); }, 16000ull * 16000,
                               "pixels are more than 134217728"},
                      // Lossy WebP is decoded at the screen's size; lossless data is held whole, up to a
                      // cap an 8K picture stays within.
                      BombCase{"webp_lossy_of_8192_x_8192", ".webp",
                               [] { return largeWebp(8192, false, false); }, 8192ull * 8192, nullptr},
                      BombCase{"webp_lossless_of_5792_x_5792", ".webp",
                               [] { return largeWebp(5792, true, false); }, 5792ull * 5792, nullptr},
                      BombCase{"webp_lossy_with_alpha_of_5792_x_5792", ".webp",
                               [] { return largeWebp(5792, false, true); }, 5792ull * 5792, nullptr},
                      BombCase{"webp_lossless_of_8192_x_8192", ".webp",
                               [] { return losslessWebpHeader(8192); }, 8192ull * 8192,
                               "compressed losslessly, more than 33554432"},
                      // Read by our own reader, then fitted from the one picture.
                      BombCase{"bmp_rle8_of_11000_x_11000", ".bmp", [] { return largeRle8Bmp(11000); },
                               11000ull * 11000, nullptr},
                      // Qt's TIFF reader decodes whole, for seconds at this size: refused from the headers.
                      BombCase{"tiff_of_16000_x_16000", ".tif", [] { return tiffHeader(16000); },
                               16000ull * 16000, "more than 67108864 for Qt's TIFF reader"}),
    [](const auto& info) { return std::string(info.param.name); });

// A 24 MP photo made into a 4K wallpaper: its rows go straight into the fit as they are decoded, so
// that neither a whole decoded picture nor a second copy of it is held, only the screen's pixels: at
// most 2.5 bytes a photo's pixel and 40 MiB, where one whole copy alone is 4 bytes a pixel.
TEST(PhotoMemory, A24MegapixelJpegMadeFor4KHoldsNoWholePicture) {
    if (!testing::kAddressSpaceCanBeLimited) {
        GTEST_SKIP() << "AddressSanitizer's shadow memory and quarantine are no measure of the program's";
    }
    testing::ensureApplication();
    constexpr int kWidth = 6000;
    constexpr int kHeight = 4000;
    QImage photo(kWidth, kHeight, QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y) {
        auto* row = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            row[x] = qRgb(x * 255 / kWidth, y * 255 / kHeight, (x ^ y) & 0xFF);
        }
    }
    ScratchFolder folder;
    writeFileBytes(folder / "photo.jpg",
                   encoded(photo, "jpeg", [](QImageWriter& writer) { writer.setQuality(90); }));
    photo = QImage();

    const RenderRun run = render(folder, folder / "photo.jpg", 3840, 2160);

    const std::uint64_t boundBytes = 5ull * kWidth * kHeight / 2 + (40ull << 20);
    std::printf("24 MP to 4K: peak %ld KiB (bound %llu KiB)\n", run.peakKiB,
                static_cast<unsigned long long>(boundBytes >> 10));
    EXPECT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_LE(static_cast<std::uint64_t>(run.peakKiB) << 10, boundBytes);
    EXPECT_EQ(fileBytes(folder / "RIMOK00.BMP").size(), 54u + 3u * 3840 * 2160);
}

// A 24 MP photo saved progressive with its colours at full resolution, as editors save at high
// quality: libjpeg holds 6 bytes a pixel of coefficients for it, more than a picture's 4, and the
// wallpaper is made all the same (cjpeg, not our encoder, writes it).
TEST(PhotoMemory, AProgressivePhotoWithFullResolutionColoursIsMade) {
    if (std::system("command -v cjpeg >/dev/null") != 0) {
        GTEST_SKIP() << "cjpeg is not installed (package libjpeg-turbo-progs)";
    }
    testing::ensureApplication();
    constexpr int kWidth = 6000;
    constexpr int kHeight = 4000;
    ScratchFolder folder;
    {
        QImage photo(kWidth, kHeight, QImage::Format_RGB888);
        for (int y = 0; y < kHeight; ++y) {
            uchar* row = photo.scanLine(y);
            for (int x = 0; x < kWidth; ++x) {
                row[3 * x] = static_cast<uchar>(x * 255 / kWidth);
                row[3 * x + 1] = static_cast<uchar>(y * 255 / kHeight);
                row[3 * x + 2] = static_cast<uchar>((x ^ y) & 0xFF);
            }
        }
        ASSERT_TRUE(photo.save(QString::fromStdString(folder / "photo.ppm"), "PPM"));
    }
    const std::string command = "cjpeg -progressive -sample 1x1 -quality 90 -outfile '" + folder / "photo.jpg" +
                                "' '" + folder / "photo.ppm" + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    const RenderRun run = render(folder, folder / "photo.jpg");

    std::printf("progressive 4:4:4 24 MP to 1080p: peak %ld KiB\n", run.peakKiB);
    EXPECT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(fileBytes(folder / "RIMOK00.BMP").size(), 54u + 3u * kScreenWidth * kScreenHeight);
}

// The pictures with text decode to the pixels of those without: libpng passes over the text unread.
TEST(PngTextChunks, PictureWithTextLoadsAsWithout) {
    testing::ensureApplication();
    const Picture with =
        QtPictureReader().decode(pngWith(pngChunk("zTXt", std::string("k\0\0", 3) + deflated(100)), ""), 0, 0).pictures.front();
    const Picture without = QtPictureReader().decode(pngWith("", ""), 0, 0).pictures.front();
    EXPECT_EQ(with.width, 64);
    EXPECT_EQ(with.pixels, without.pixels);
}

// djpeg's -maxscan is the independent judge of what a scan is: files with one scan fewer, as many and
// one more than the bound, and baseline and progressive files as libjpeg writes them.
TEST(JpegScans, CountedAsDjpegCountsThem) {
    if (std::system("command -v djpeg >/dev/null") != 0) {
        GTEST_SKIP() << "djpeg is not installed (package libjpeg-turbo-progs)";
    }
    testing::ensureApplication();
    ScratchFolder folder;
    const auto djpegTakes = [&](const std::string& jpeg, std::size_t maxScans) {
        writeFileBytes(folder / "in.jpg", jpeg);
        const std::string command = "djpeg -maxscan " + std::to_string(maxScans) + " -outfile /dev/null " +
                                    folder / "in.jpg" + " 2>/dev/null";
        // 1 is djpeg's failure, a file of too many scans among them; 2 a warning, as a repeated scan
        // gets.
        const int status = std::system(command.c_str());
        return WIFEXITED(status) && WEXITSTATUS(status) != 1;
    };
    const std::string baseline = encoded(smallPicture(), "jpeg");
    const std::string progressive =
        encoded(smallPicture(), "jpeg", [](QImageWriter& writer) { writer.setProgressiveScanWrite(true); });
    for (const std::string& jpeg : {baseline, progressive, jpegWithScans(64, kMaxJpegScans - 1),
                                    jpegWithScans(64, kMaxJpegScans), jpegWithScans(64, kMaxJpegScans + 1)}) {
        const std::size_t scans = jpegScanCount(jpeg);
        EXPECT_TRUE(djpegTakes(jpeg, scans)) << scans << " scans";
        if (scans > 1) {  // -maxscan 0 is no bound at all
            EXPECT_FALSE(djpegTakes(jpeg, scans - 1)) << scans << " scans";
        }
    }
    EXPECT_EQ(jpegScanCount(baseline), 1u);
}

// A canvas above Qt's own allocation limit (256 MB) loads as a still of that size does: the frame in
// its corner, the rest transparent, shown over black.
TEST(WebpAnimation, OfALargeCanvasLoads) {
    testing::ensureApplication();
    const Picture picture = QtPictureReader().decode(animatedWebp(9000, 9000), 0, 0).pictures.front();
    ASSERT_EQ(picture.width, 9000);
    ASSERT_EQ(picture.height, 9000);
    EXPECT_EQ(picture.at(0, 0), 0xFFFF0000u);
    EXPECT_EQ(picture.at(15, 15), 0xFFFF0000u);
    EXPECT_EQ(picture.at(16, 16), 0xFF000000u);
    EXPECT_EQ(picture.at(8999, 8999), 0xFF000000u);
}

}  // namespace
}  // namespace rimok
