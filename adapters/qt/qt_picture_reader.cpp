// SPDX-License-Identifier: MIT
#include "adapters/qt/qt_picture_reader.h"

#include <unistd.h>

#include <QByteArray>
#include <QIODevice>
#include <QImage>
#include <QImageReader>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/bmp.h"
#include "base/error.h"
#include "base/messages.h"

namespace rimok {

namespace {

// The format a file is in, by the signature it opens with; empty for any other.
QByteArray formatOf(std::string_view file) {
    if (file.starts_with(std::string_view("\x89PNG\r\n\x1a\n", 8))) {
        return "png";
    }
    if (file.starts_with("\xFF\xD8\xFF")) {
        return "jpeg";
    }
    if (file.size() >= 12 && file.starts_with("RIFF") && file.substr(8, 4) == "WEBP") {
        return "webp";
    }
    return {};
}

bool qtReadsWebp() {
    return QImageReader::supportedImageFormats().contains("webp");
}

[[noreturn]] void refuse(std::string reason) {
    failBecause(msg::kInvalidBitmap, "the base picture cannot be used: " + std::move(reason));
}

// libjpeg's warnings that leave every pixel as the file means it; any other warning (data cut short,
// corrupt scan data, a bad Huffman code) means the picture is damaged.
bool harmlessJpegWarning(const QString& text) {
    return text.contains(QLatin1String("extraneous bytes before marker")) ||
           text.contains(QLatin1String("unknown JFIF revision")) ||
           text.contains(QLatin1String("Unknown Adobe color transform")) ||
           text.contains(QLatin1String("bad ICC marker"));
}

// What the decoders say while a picture is decoded. Qt gives back a JPEG it could decode only in
// part, with a warning from libjpeg as the only sign: Qt's messages are caught here. libpng writes its
// errors to stderr itself: that is caught too, for the reason of a refusal, so that stderr carries
// only the program's own lines. A picture that loads needs none of it.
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

// The file as Qt reads it, noting whether the reader asked for bytes past its end. A reader that does
// has met a file cut short: Qt's JPEG reader then makes up the end of the picture and says nothing.
// (A QBuffer cannot tell: Qt answers reads at its end without asking it.)
class WatchedFile : public QIODevice {
  public:
    explicit WatchedFile(std::string_view bytes) : bytes_(bytes) {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool askedPastEnd() const { return askedPastEnd_; }
    qint64 size() const override { return static_cast<qint64>(bytes_.size()); }

  protected:
    qint64 readData(char* data, qint64 maxSize) override {
        const auto at = static_cast<std::size_t>(pos());
        const std::size_t n =
            std::min(static_cast<std::size_t>(maxSize), bytes_.size() - std::min(at, bytes_.size()));
        if (n == 0 && maxSize > 0) {
            askedPastEnd_ = true;
        }
        std::memcpy(data, bytes_.data() + at, n);
        return static_cast<qint64>(n);
    }
    qint64 writeData(const char*, qint64) override { return -1; }

  private:
    std::string_view bytes_;
    bool askedPastEnd_ = false;
};

// The picture as opaque 0xFFRRGGBB words: premultiplied by alpha is the picture composited over black.
Picture opaquePixels(QImage image) {
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    Picture picture;
    picture.width = image.width();
    picture.height = image.height();
    picture.pixels.resize(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height));
    for (int y = 0; y < picture.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        std::uint32_t* out =
            &picture.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width)];
        for (int x = 0; x < picture.width; ++x) {
            out[x] = row[x] | 0xFF000000u;
        }
    }
    return picture;
}

}  // namespace

std::vector<Text> QtPictureReader::extensions() const {
    std::vector<Text> extensions{Text("PNG"), Text("JPG"), Text("JPEG")};
    if (qtReadsWebp()) {
        extensions.emplace_back("WEBP");
    }
    return extensions;
}

Picture QtPictureReader::decode(std::string_view file) const {
    const QByteArray format = formatOf(file);
    if (format.isEmpty() || (format == "webp" && !qtReadsWebp())) {
        refuse("not a PNG, JPEG or WebP file");
    }
    WatchedFile buffer(file);

    DecoderMessages decoder;
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    reader.setAutoTransform(true);
    // The size from the headers, before any pixel is allocated.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) {
        refuse("no picture size in the " + format.toStdString() + " headers");
    }
    const std::uint64_t pixels =
        static_cast<std::uint64_t>(size.width()) * static_cast<std::uint64_t>(size.height());
    if (pixels > kMaxBmpPixels) {
        refuse(std::to_string(size.width()) + " x " + std::to_string(size.height()) + " pixels, more than " +
               std::to_string(kMaxBmpPixels));
    }
    // Room for the largest picture allowed at 8 bytes a pixel (a 16-bit PNG with alpha), in MiB;
    // Qt's own default would refuse an 8K photo.
    reader.setAllocationLimit(static_cast<int>(kMaxBmpPixels * 8 / (1024 * 1024)));
    QImage image;
    const bool read = reader.read(&image) && !image.isNull();
    const QList<QString> messages = decoder.messages();
    if (!read) {
        refuse(reader.errorString().toStdString() +
               (messages.isEmpty() ? "" : " (" + joined(messages) + ")"));
    }
    if (format == "jpeg") {
        if (buffer.askedPastEnd()) {
            refuse("the JPEG data ends before the picture does");
        }
        for (const QString& warning : messages) {
            if (!harmlessJpegWarning(warning)) {
                refuse("the JPEG data is damaged: " + warning.toStdString());
            }
        }
    }
    return opaquePixels(std::move(image));
}

}  // namespace rimok
