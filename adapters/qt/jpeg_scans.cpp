// SPDX-License-Identifier: MIT
#include "adapters/qt/jpeg_scans.h"

namespace rimok {

namespace {

constexpr unsigned char kMarker = 0xFF;
constexpr unsigned char kStartOfScan = 0xDA;
constexpr unsigned char kEndOfImage = 0xD9;

unsigned char byteAt(std::string_view bytes, std::size_t at) {
    return static_cast<unsigned char>(bytes[at]);
}

// Markers that stand alone, without a length: the restart markers, the start of the image and TEM.
bool standsAlone(unsigned char marker) {
    return (marker >= 0xD0 && marker <= 0xD8) || marker == 0x01;
}

// Where the entropy-coded data that starts at `at` ends: at the next marker that is neither a stuffed
// zero byte (FF 00) nor a restart marker, which both belong to the data.
std::size_t endOfScanData(std::string_view jpeg, std::size_t at) {
    for (; at + 1 < jpeg.size(); ++at) {
        if (byteAt(jpeg, at) != kMarker) {
            continue;
        }
        const unsigned char next = byteAt(jpeg, at + 1);
        if (next != 0x00 && next != kMarker && !(next >= 0xD0 && next <= 0xD7)) {
            return at;
        }
    }
    return jpeg.size();
}

}  // namespace

std::size_t jpegScanCount(std::string_view jpeg) {
    std::size_t scans = 0;
    std::size_t at = 2;  // past the start-of-image marker
    while (at < jpeg.size()) {
        // Bytes before a marker are skipped, as libjpeg skips them (with a warning).
        if (byteAt(jpeg, at) != kMarker) {
            ++at;
            continue;
        }
        // Any number of fill bytes may come before the marker's code.
        while (at < jpeg.size() && byteAt(jpeg, at) == kMarker) {
            ++at;
        }
        if (at >= jpeg.size()) {
            break;
        }
        const unsigned char marker = byteAt(jpeg, at++);
        if (marker == kEndOfImage) {
            break;
        }
        if (marker == 0x00 || standsAlone(marker)) {
            continue;
        }
        if (jpeg.size() - at < 2) {
            break;
        }
        const std::size_t length = static_cast<std::size_t>(byteAt(jpeg, at)) << 8 | byteAt(jpeg, at + 1);
        if (length < 2 || length > jpeg.size() - at) {
            break;
        }
        at += length;
        if (marker == kStartOfScan) {
            ++scans;
            at = endOfScanData(jpeg, at);
        }
    }
    return scans;
}

}  // namespace rimok
