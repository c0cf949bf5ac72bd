// SPDX-License-Identifier: MIT
#include "adapters/qt/qt_picture_reader.h"

#include <sys/mman.h>
#include <unistd.h>

#include <QByteArray>
#include <QColorSpace>
#include <QIODevice>
#include <QImage>
#include <QImageReader>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "adapters/qt/embedded_profile.h"
#include "adapters/qt/fitting_set.h"
#include "adapters/qt/heif_decoder.h"
#include "adapters/qt/jpeg_decoder.h"
#include "adapters/qt/jpeg_scans.h"
#include "adapters/qt/png_decoder.h"
#include "adapters/qt/refusal.h"
#include "adapters/qt/svg_renderer.h"
#include "adapters/qt/webp_decoder.h"
#include "base/bmp.h"

namespace rimok {

namespace {

enum class Format { None, Png, Jpeg, Webp, Tiff, Heif, Svg };

// The format a file is in, by the signature it opens with.
Format formatOf(std::string_view file) {
    if (file.starts_with(std::string_view("\x89PNG\r\n\x1a\n", 8))) {
        return Format::Png;
    }
    if (file.starts_with("\xFF\xD8\xFF")) {
        return Format::Jpeg;
    }
    if (file.size() >= 12 && file.starts_with("RIFF") && file.substr(8, 4) == "WEBP") {
        return Format::Webp;
    }
    if (file.starts_with(std::string_view("II*\0", 4)) || file.starts_with(std::string_view("MM\0*", 4))) {
        return Format::Tiff;
    }
    if (looksLikeHeif(file)) {
        return Format::Heif;
    }
    if (looksLikeSvg(file)) {
        return Format::Svg;
    }
    return Format::None;
}

// The formats of Qt's image plugins, which a machine may lack.
bool qtReads(const char* format) {
    return QImageReader::supportedImageFormats().contains(format);
}

// What the decoders say while a picture is decoded. libpng writes its errors to stderr itself: that
// is caught, for the reason of a refusal, so that stderr carries only the program's own lines; Qt's
// messages are caught too. A picture that loads needs none of it.
class DecoderMessages {
  public:
    DecoderMessages() : previous_(qInstallMessageHandler(&DecoderMessages::handle)) {
        current_ = this;
        std::fflush(stderr);
        captured_ = std::tmpfile();
        savedStderr_ = captured_ ? ::dup(STDERR_FILENO) : -1;
        if (savedStderr_ >= 0 && ::dup2(::fileno(captured_), STDERR_FILENO) < 0) {
            ::close(savedStderr_);
            savedStderr_ = -1;
        }
    }
    ~DecoderMessages() {
        restoreStderr();
        if (captured_) {
            std::fclose(captured_);
        }
        qInstallMessageHandler(previous_);
        current_ = nullptr;
    }
    DecoderMessages(const DecoderMessages&) = delete;
    DecoderMessages& operator=(const DecoderMessages&) = delete;

    // Qt's messages, then what was written to stderr, one a line.
    QList<QString> messages() {
        restoreStderr();
        QList<QString> all = messages_;
        if (captured_) {
            std::rewind(captured_);
            char line[512];
            while (std::fgets(line, sizeof line, captured_)) {
                all.push_back(QString::fromLocal8Bit(line).trimmed());
            }
        }
        return all;
    }

  private:
    static void handle(QtMsgType, const QMessageLogContext&, const QString& message) {
        if (current_) {
            current_->messages_.push_back(message);
        }
    }

    void restoreStderr() {
        if (savedStderr_ >= 0) {
            std::fflush(stderr);
            ::dup2(savedStderr_, STDERR_FILENO);
            ::close(savedStderr_);
            savedStderr_ = -1;
        }
    }

    static inline DecoderMessages* current_ = nullptr;
    QtMessageHandler previous_;
    QList<QString> messages_;
    std::FILE* captured_ = nullptr;
    int savedStderr_ = -1;
};

std::string joined(const QList<QString>& messages) {
    return messages.join(QStringLiteral("; ")).toStdString();
}

// The file as Qt reads it. (A QBuffer would need a QByteArray: a copy of the file, or one that
// borrows it, which Qt's readers may keep beyond the call.)
class BorrowedFile : public QIODevice {
  public:
    explicit BorrowedFile(std::string_view bytes) : bytes_(bytes) {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    qint64 size() const override { return static_cast<qint64>(bytes_.size()); }

  protected:
    qint64 readData(char* data, qint64 maxSize) override {
        const auto at = static_cast<std::size_t>(pos());
        const std::size_t n =
            std::min(static_cast<std::size_t>(maxSize), bytes_.size() - std::min(at, bytes_.size()));
        std::memcpy(data, bytes_.data() + at, n);
        return static_cast<qint64>(n);
    }
    qint64 writeData(const char*, qint64) override { return -1; }

  private:
    std::string_view bytes_;
};

// Gives the memory of the whole pages in [begin, end) back to the system. Only for bytes that are
// never read again: they would read as zeros.
void releasePages(const uchar* begin, const uchar* end) {
    static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(begin) + page - 1) & ~(page - 1);
    const std::uintptr_t to = reinterpret_cast<std::uintptr_t>(end) & ~(page - 1);
    if (to > from) {
        ::madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
    }
}

constexpr std::uint32_t kBlack = 0xFF000000u;

// Where a decoded picture goes: on a canvas of its own size at 0, 0, or at its place on the larger
// canvas of an animation, the rest of which is transparent.
struct Placement {
    int canvasWidth = 0;
    int canvasHeight = 0;
    int left = 0;
    int top = 0;
};

// The picture as opaque 0xFFRRGGBB words: premultiplied by alpha is the picture composited over black.
// Row by row, and the decoded rows given back as they are used, so that the decoded picture and ours
// are not both held whole: at the largest size allowed that would be 2 GB and more.
Picture opaquePixels(QImage image, const Placement& place) {
    Picture picture;
    picture.width = place.canvasWidth;
    picture.height = place.canvasHeight;
    // Reserved, not resized: a page of ours is only taken when a row is written into it.
    picture.pixels.reserve(static_cast<std::size_t>(picture.width) *
                           static_cast<std::size_t>(picture.height));
    const auto appendBlack = [&picture](int count) {
        picture.pixels.insert(picture.pixels.end(), static_cast<std::size_t>(count), kBlack);
    };
    const bool ownsPixels = image.isDetached();
    const uchar* released = image.constBits();
    constexpr int kRowsPerRelease = 64;
    for (int y = 0; y < picture.height; ++y) {
        const int row = y - place.top;
        if (row < 0 || row >= image.height()) {
            appendBlack(picture.width);
            continue;
        }
        appendBlack(place.left);
        // A view of one row, converted on its own.
        QImage view(image.constScanLine(row), image.width(), 1, image.bytesPerLine(), image.format());
        view.setColorTable(image.colorTable());
        const QImage converted = view.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const auto* words = reinterpret_cast<const std::uint32_t*>(converted.constScanLine(0));
        std::transform(words, words + image.width(), std::back_inserter(picture.pixels),
                       [](std::uint32_t word) { return word | kBlack; });
        appendBlack(picture.width - place.left - image.width());
        if (ownsPixels && (row % kRowsPerRelease == kRowsPerRelease - 1 || row == image.height() - 1)) {
            const uchar* used = image.constScanLine(row) + image.bytesPerLine();
            releasePages(released, used);
            released = used;
        }
    }
    return picture;
}

void refuseAboveMaxPixels(int width, int height) {
    const std::uint64_t pixels = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    if (pixels > kMaxBmpPixels) {
        refusePicture(std::to_string(width) + " x " + std::to_string(height) + " pixels, more than " +
               std::to_string(kMaxBmpPixels));
    }
}

// Qt's readers decode a picture whole, and then it is turned into ours: libtiff takes 1.3 s for
// 2^26 pixels of LZW here, and a picture of 16-bit channels comes out at 8 bytes a pixel, twice
// what the make may hold for it.
constexpr std::uint64_t kMaxQtPixels = std::uint64_t{1} << 26;
constexpr std::uint64_t kMaxQtDeepPixels = std::uint64_t{1} << 23;

void refuseAboveQtsPixels(int width, int height, int bitsPerPixel) {
    const std::uint64_t pixels = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    const bool deep = bitsPerPixel > 32;
    const std::uint64_t most = deep ? kMaxQtDeepPixels : kMaxQtPixels;
    if (pixels > most) {
        refusePicture(std::to_string(width) + " x " + std::to_string(height) + " pixels" +
                      (deep ? " of 16-bit channels" : "") + ", more than " + std::to_string(most) +
                      " for Qt's TIFF reader, which holds the whole picture" +
                      (deep ? " at 8 bytes a pixel" : " and takes longer than a make may take"));
    }
}

// The picture in `file` (a `format` file) as the reader decodes it, or the refusal. The reader and its
// decoder are gone when it returns, so the picture is the only holder of its pixels.
QImage readImage(std::string_view file, const QByteArray& format) {
    BorrowedFile buffer(file);

    DecoderMessages decoder;
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    reader.setAutoTransform(true);
    // Room for the largest picture allowed at 8 bytes a pixel, in MiB; Qt's own default would refuse
    // an 8K photo. Set before anything is read, which may allocate.
    reader.setAllocationLimit(static_cast<int>(kMaxBmpPixels * 8 / (1024 * 1024)));
    // The size from the headers, before any pixel is allocated.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) {
        refusePicture("no picture size in the " + format.toStdString() + " headers");
    }
    refuseAboveMaxPixels(size.width(), size.height());
    refuseAboveQtsPixels(size.width(), size.height(),
                         QImage::toPixelFormat(reader.imageFormat()).bitsPerPixel());
    QImage image;
    const bool read = reader.read(&image) && !image.isNull();
    const QList<QString> messages = decoder.messages();
    if (!read) {
        refusePicture(reader.errorString().toStdString() +
               (messages.isEmpty() ? "" : " (" + joined(messages) + ")"));
    }
    return image;
}

// The picture decoded whole, with the file's own profile: PNG, WebP and TIFF cannot be decoded at a
// smaller size.
DecodedPicture decodedWhole(Picture picture, std::string colourProfile) {
    DecodedPicture decoded;
    decoded.width = picture.width;
    decoded.height = picture.height;
    decoded.pictures.push_back(std::move(picture));
    decoded.colourProfile = std::move(colourProfile);
    return decoded;
}

// PNG rows go into the fits as libpng hands them over; rows no fit reads are inflated, never turned.
DecodedPicture decodePng(std::string_view file, const std::vector<PictureSize>& sizes) {
    PngRows png(file);
    FittingSet fitting(png.width(), png.height(), sizes);
    for (int y = 0; y < png.height(); ++y) {
        if (fitting.wants(y)) {
            fitting.add(png.next());
        } else {
            png.skip();
            fitting.skip();
        }
    }
    png.finish();
    DecodedPicture decoded;
    decoded.width = png.width();
    decoded.height = png.height();
    decoded.pictures = fitting.finish();
    decoded.colourProfile = pngColourProfile(file);
    return decoded;
}

DecodedPicture decodeTiff(std::string_view file) {
    if (!qtReads("tiff")) {
        refusePicture("TIFF pictures are not supported: Qt's image formats plugins are not installed");
    }
    QImage image = readImage(file, "tiff");
    // Qt's TIFF reader takes a colour space from the file's ICC profile tag alone.
    std::string profile = image.colorSpace().isValid() ? image.colorSpace().iccProfile().toStdString() : "";
    const Placement ownCanvas{image.width(), image.height(), 0, 0};
    return decodedWhole(opaquePixels(std::move(image), ownCanvas), std::move(profile));
}

}  // namespace

std::string QtPictureReader::version() const {
    // Raised whenever the decoding or the colour handling here changes what a picture comes out as.
    constexpr int kTurning = 4;
    return "reader " + std::to_string(kTurning) + "; Qt " + qVersion() + "; " + jpegDecoderVersion() + "; " +
           webpDecoderVersion() + "; " + heifDecoderVersion();
}

std::vector<Text> QtPictureReader::extensions() const {
    std::vector<Text> extensions{Text("PNG"), Text("JPG"), Text("JPEG"), Text("WEBP")};
    if (readsHeif()) {
        for (const char* heif : {"HEIC", "HEIF", "AVIF"}) {
            extensions.emplace_back(heif);
        }
    }
    extensions.emplace_back("SVG");
    if (qtReads("tiff")) {
        extensions.emplace_back("TIF");
        extensions.emplace_back("TIFF");
    }
    return extensions;
}

namespace {

// The pictures decoded whole, fitted to each of `sizes` as the others are while they decode.
DecodedPicture fitted(DecodedPicture whole, const std::vector<PictureSize>& sizes) {
    whole.pictures = fittedWhole(std::move(whole.pictures.front()), sizes);
    return whole;
}

}  // namespace

DecodedPicture QtPictureReader::decode(std::string_view file, const std::vector<PictureSize>& sizes) const {
    switch (formatOf(file)) {
        case Format::Jpeg:
            // A progressive JPEG of endless scans would keep the decoder busy for minutes.
            if (const std::size_t scans = jpegScanCount(file); scans > kMaxJpegScans) {
                refusePicture("the JPEG has " + std::to_string(scans) + " scans, more than " +
                              std::to_string(kMaxJpegScans));
            }
            return decodeJpeg(file, sizes);
        case Format::Png:
            return decodePng(file, sizes);
        case Format::Webp:
            return decodeWebp(file, sizes);
        case Format::Tiff:
            return fitted(decodeTiff(file), sizes);
        case Format::Heif:
            return decodeHeif(file, sizes);
        case Format::Svg:
            return renderSvg(file, sizes);
        case Format::None:
            break;
    }
    refusePicture("not a PNG, JPEG, WebP, TIFF, HEIF or SVG file");
}

std::string QtPictureReader::convertToSrgb(Picture& picture, std::string_view profile) const {
    if (picture.pixels.empty()) {
        return {};
    }
    QList<QString> messages;
    QColorSpace space;
    {
        DecoderMessages decoder;
        space = QColorSpace::fromIccProfile(QByteArray(profile.data(), static_cast<qsizetype>(profile.size())));
        messages = decoder.messages();
    }
    if (!space.isValid()) {
        return "the picture's colour profile cannot be applied by Qt " + std::string(qVersion()) +
               ", its colours are shown as they are" + (messages.isEmpty() ? "" : " (" + joined(messages) + ")");
    }
    if (space == QColorSpace(QColorSpace::SRgb)) {
        return {};
    }
    // Converted in the picture's own pixels.
    QImage image(reinterpret_cast<uchar*>(picture.pixels.data()), picture.width, picture.height,
                 static_cast<qsizetype>(picture.width) * 4, QImage::Format_RGB32);
    image.setColorSpace(space);
    image.convertToColorSpace(QColorSpace::SRgb);
    if (image.constBits() != reinterpret_cast<const uchar*>(picture.pixels.data())) {
        std::memcpy(picture.pixels.data(), image.constBits(), picture.pixels.size() * 4);
    }
    for (std::uint32_t& pixel : picture.pixels) {
        pixel |= 0xFF000000u;
    }
    return {};
}

}  // namespace rimok
