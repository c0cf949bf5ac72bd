// SPDX-License-Identifier: MIT
#include "core/maker/quick_wallpaper.h"

#include <fcntl.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "base/atomic_save.h"
#include "base/bmp_format.h"
#include "base/file_copy.h"
#include "base/file_identity.h"
#include "base/regular_file.h"
#include "base/trace.h"
#include "core/maker/layout_recorder.h"
#include "core/maker/outline.h"
#include "core/maker/prepared_canvas.h"
#include "core/maker/strip.h"
#include "core/state/settings_record.h"
#include "core/state/world.h"

namespace rimok {

namespace {

// Rows copied through the program (where rows have padding to clear) go in chunks of about this size.
constexpr std::size_t kChunkBytes = 256 * 1024;
// Copied bytes are handed to the disk in pieces of this size.
constexpr std::uint64_t kWritebackBytes = 8 * 1024 * 1024;

struct Area {
    std::int64_t left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
    bool empty() const { return left >= right || top >= bottom; }
};

// The new file's headers and pixel rows. Row padding is written as zeros, as the encoder writes it,
// whatever the base picture holds there: rows with padding are copied through a buffer to clear it.
bool copyPicture(int base, const PlainBmp& from, int out) {
    unsigned char headers[kBmpHeadersSize];
    writeBmpHeaders(from.width, from.height, headers);
    if (!pwriteAll(out, headers, sizeof headers, 0)) {
        return false;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(from.width) * 3;
    if (rowBytes == from.stride) {
        // In pieces, each sent on to the disk as soon as it is copied, so that the disk writes while
        // the kernel copies the rest and the fsync at the end has little left to wait for.
        for (std::uint64_t at = 0; at < from.imageSize(); at += kWritebackBytes) {
            const std::uint64_t size = std::min<std::uint64_t>(kWritebackBytes, from.imageSize() - at);
            if (!copyFileBytes(base, from.dataAt + at, out, kBmpHeadersSize + at, size)) {
                return false;
            }
            ::sync_file_range(out, static_cast<off_t>(kBmpHeadersSize + at), static_cast<off_t>(size),
                              SYNC_FILE_RANGE_WRITE);
        }
        return true;
    }
    const std::size_t rowsPerChunk = std::max<std::size_t>(1, kChunkBytes / from.stride);
    std::vector<unsigned char> chunk(rowsPerChunk * from.stride);
    for (std::int64_t row = 0; row < from.height; row += static_cast<std::int64_t>(rowsPerChunk)) {
        const auto rows = static_cast<std::size_t>(std::min<std::int64_t>(rowsPerChunk, from.height - row));
        const std::uint64_t at = static_cast<std::uint64_t>(row) * from.stride;
        if (!preadAll(base, chunk.data(), rows * from.stride, from.dataAt + at)) {
            return false;
        }
        for (std::size_t r = 0; r < rows; ++r) {
            std::memset(chunk.data() + r * from.stride + rowBytes, 0, from.stride - rowBytes);
        }
        if (!pwriteAll(out, chunk.data(), rows * from.stride, kBmpHeadersSize + at)) {
            return false;
        }
    }
    return true;
}

// The day strip drawn on nothing, to learn where its cells go: the same calls the drawing makes,
// so the same days, colours and errors.
std::vector<DrawnText> layOutStrip(PictureSize screen) {
    Picture nothing;
    std::vector<DrawnText> cells;
    LayoutRecorder recorder(PreparedCanvas(nothing), cells);
    DrawStrip(recorder, screen, PixelsPerInchFor(TheWorld().screen));
    return cells;
}

// The strip drawn on the patch; the canvas goes before the patch is read again.
void drawOnPatch(Picture& patch, PictureSize screen) {
    const std::unique_ptr<Canvas> canvas = PreparedCanvas(patch);
    DrawStrip(*canvas, screen, PixelsPerInchFor(TheWorld().screen));
}

// The cells grown by the margin on every side, and by the reach of the rings when the numbers have
// them, within the picture.
Area patchArea(const std::vector<DrawnText>& cells, int inkMargin, const PlainBmp& picture) {
    if (cells.empty()) {
        return {};
    }
    std::int64_t margin = inkMargin;
    if (inkMargin == kWholeCell) {
        margin = 0;
        for (const DrawnText& cell : cells) {
            margin = std::max<std::int64_t>({margin, cell.width, cell.height});
        }
    }
    if (Settings.Outline) {
        int ring = 0;
        for (const DrawnText& cell : cells) {
            ring = std::max(ring, RingReach(cell.height, PixelsPerInchFor(TheWorld().screen)));
        }
        margin += ring;
    }
    Area area{INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
    for (const DrawnText& cell : cells) {
        area.left = std::min<std::int64_t>(area.left, cell.x);
        area.top = std::min<std::int64_t>(area.top, cell.y);
        area.right = std::max<std::int64_t>(area.right, std::int64_t{cell.x} + cell.width);
        area.bottom = std::max<std::int64_t>(area.bottom, std::int64_t{cell.y} + cell.height);
    }
    area.left = std::max<std::int64_t>(0, area.left - margin);
    area.top = std::max<std::int64_t>(0, area.top - margin);
    area.right = std::min<std::int64_t>(picture.width, area.right + margin);
    area.bottom = std::min<std::int64_t>(picture.height, area.bottom + margin);
    return area;
}

// The base picture's pixels in the area, read row by row.
bool readPatch(int base, const PlainBmp& layout, const Area& area, Picture& patch) {
    patch.width = static_cast<std::int32_t>(area.right - area.left);
    patch.height = static_cast<std::int32_t>(area.bottom - area.top);
    patch.left = static_cast<std::int32_t>(area.left);
    patch.top = static_cast<std::int32_t>(area.top);
    patch.pixels.resize(static_cast<std::size_t>(patch.width) * patch.height);
    std::vector<unsigned char> row(static_cast<std::size_t>(patch.width) * 3);
    for (std::int32_t y = 0; y < patch.height; ++y) {
        if (!preadAll(base, row.data(), row.size(),
                      layout.rowAt(patch.top + y) + std::uint64_t{3} * patch.left)) {
            return false;
        }
        decodeBmpPixels24(row.data(), patch.pixels.data() + static_cast<std::size_t>(y) * patch.width,
                          patch.width);
    }
    return true;
}

// Whether anything was drawn on an edge of the patch that lies inside the picture: ink may then go on
// past it, where the patch cannot hold it.
bool inkAtInnerEdge(const Picture& drawn, const std::vector<std::uint32_t>& before, const PlainBmp& picture) {
    const std::int32_t w = drawn.width;
    const std::int32_t h = drawn.height;
    const auto changed = [&](std::int32_t x, std::int32_t y) {
        const std::size_t i = static_cast<std::size_t>(y) * w + x;
        return drawn.pixels[i] != before[i];
    };
    for (std::int32_t x = 0; x < w; ++x) {
        if ((drawn.top > 0 && changed(x, 0)) || (drawn.top + h < picture.height && changed(x, h - 1))) {
            return true;
        }
    }
    for (std::int32_t y = 0; y < h; ++y) {
        if ((drawn.left > 0 && changed(0, y)) || (drawn.left + w < picture.width && changed(w - 1, y))) {
            return true;
        }
    }
    return false;
}

// Each row's changed pixels, from the first to the last, written over the copy.
bool writeChangedSpans(int out, const PlainBmp& picture, const Picture& drawn,
                       const std::vector<std::uint32_t>& before) {
    PlainBmp written = picture;
    written.dataAt = kBmpHeadersSize;
    std::vector<unsigned char> bytes(static_cast<std::size_t>(drawn.width) * 3);
    for (std::int32_t y = 0; y < drawn.height; ++y) {
        const std::uint32_t* now = drawn.pixels.data() + static_cast<std::size_t>(y) * drawn.width;
        const std::uint32_t* was = before.data() + static_cast<std::size_t>(y) * drawn.width;
        std::int32_t first = 0;
        std::int32_t end = drawn.width;
        while (first < end && now[first] == was[first]) {
            ++first;
        }
        while (end > first && now[end - 1] == was[end - 1]) {
            --end;
        }
        if (first == end) {
            continue;
        }
        encodeBmpPixels24(now + first, bytes.data(), end - first);
        const std::uint64_t at = written.rowAt(drawn.top + y) + std::uint64_t{3} * (drawn.left + first);
        if (!pwriteAll(out, bytes.data(), static_cast<std::size_t>(end - first) * 3, at)) {
            return false;
        }
    }
    return true;
}

// The base picture's layout when it is of the form copied and patched and of the screen's size;
// `sizes` gets its sizes once its headers are read.
std::optional<PlainBmp> layoutOfScreenSize(int base, std::uint64_t fileSize, MakeSizes& sizes) {
    std::optional<PlainBmp> layout = readPlainBmpLayout(base, fileSize);
    if (!layout) {
        return std::nullopt;
    }
    sizes.base = {layout->width, layout->height};
    sizes.screen = ScreenSizeFor(TheWorld().screen, sizes.base);
    sizes.made = sizes.base;
    if (sizes.screen != sizes.base) {
        return std::nullopt;
    }
    return layout;
}

}  // namespace

bool MakeQuickPicture(const std::string& basePath, const std::string& outPath, MakeSizes& sizes,
                      int inkMargin) {
    traceStage("quick-start");
    struct stat status {};
    waitUntilChangesWouldShow(basePath);
    const std::int64_t clock = fileClockNow();
    const FileDescriptor base(openRegularFile(basePath, &status));
    if (base.get() < 0) {
        return false;
    }
    const std::optional<PlainBmp> layout =
        layoutOfScreenSize(base.get(), static_cast<std::uint64_t>(status.st_size), sizes);
    if (!layout) {
        return false;
    }

    AtomicFile out(outPath);
    if (out.failure() != AtomicFile::Failure::None) {
        return false;
    }
    // Declared after the file, so that it has finished with the file's descriptor before the file
    // is discarded, whichever way this returns.
    std::atomic<bool> copied = false;
    std::jthread copier([&] { copied = copyPicture(base.get(), *layout, out.fd()); });

    const std::vector<DrawnText> cells = layOutStrip(sizes.screen);
    traceStage("laid-out");
    const Area area = patchArea(cells, inkMargin, *layout);
    Picture patch;
    std::vector<std::uint32_t> before;
    if (!area.empty()) {
        if (!readPatch(base.get(), *layout, area, patch)) {
            return false;
        }
        before = patch.pixels;
        drawOnPatch(patch, sizes.screen);
        traceStage("drawn");
        if (inkAtInnerEdge(patch, before, *layout)) {
            return false;
        }
    }
    copier.join();
    traceStage("copied");
    if (!copied || (!area.empty() && !writeChangedSpans(out.fd(), *layout, patch, before))) {
        return false;
    }
    // A base picture written while it was copied would give a picture of two halves: the decoding way
    // then reads it again, as it does one written too lately for its identity to tell.
    if (identityOfOpenFile(base.get()) != identityOf(status) ||
        !changesWouldShow(identityOf(status), clock)) {
        return false;
    }
    const bool saved = out.commit() == AtomicFile::Failure::None;
    traceStage("committed");
    return saved;
}

}  // namespace rimok
