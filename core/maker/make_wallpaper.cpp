// SPDX-License-Identifier: MIT
#include "core/maker/make_wallpaper.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/bmp.h"
#include "base/bmp_profile.h"
#include "base/diagnostics.h"
#include "base/error.h"
#include "base/file_identity.h"
#include "base/messages.h"
#include "base/regular_file.h"
#include "base/trace.h"
#include "core/maker/fit_to_screen.h"
#include "core/maker/fitted_cache.h"
#include "core/maker/install_wallpaper.h"
#include "core/maker/monitor_pictures.h"
#include "core/maker/prepared_canvas.h"
#include "core/maker/quick_wallpaper.h"
#include "core/maker/strip.h"
#include "core/ports/picture_reader.h"
#include "core/ports/screen.h"
#include "core/settings/settings.h"
#include "core/settings/settings_file.h"
#include "core/settings/wallpaper_folder.h"
#include "core/state/world.h"

namespace rimok {

namespace {

enum class PictureKind { Bitmap, IconOrMetafile };

// Icons and metafiles are read by the picture loader but have no bitmap to draw on: they are refused
// when a canvas is asked for. The file must still open, as the loader reads it whole.
void checkReadable(const std::string& path, const std::string& shownPath) {
    if (FileDescriptor(openRegularFile(path)).get() < 0) {
        fail(msg::kCannotOpen, shownPath);
    }
}

// A compressed picture file is never larger than the pixels it holds at their widest (16-bit RGBA):
// a larger file is no picture the reader would take, and is not read into memory.
constexpr std::uint64_t kMaxCompressedPictureBytes = kMaxBmpPixels * 8;

// The pictures of other formats go to the world's picture reader, which fits them to `sizes` while
// it decodes; the file is read here, so that it opens and fails to open exactly as a BMP does.
DecodedPicture loadThroughReader(const PictureReader& reader, const std::string& path,
                                 const std::string& shown, const std::vector<PictureSize>& sizes) {
    std::optional<std::string> file = readRegularFile(path, kMaxCompressedPictureBytes);
    if (!file) {
        if (errno == EFBIG) {
            failBecause(msg::kInvalidBitmap, shown + ": larger than any picture of at most " +
                                                 std::to_string(kMaxBmpPixels) + " pixels could be");
        }
        fail(msg::kCannotOpen, shown);
    }
    return reader.decode(*file, sizes);
}

PictureSize SizeOf(const Picture& picture) {
    return {picture.width, picture.height};
}

bool TakenAsItIs(const Picture& picture, PictureSize screen) {
    return screen.width <= 0 || screen.height <= 0 || picture.pixels.empty() || SizeOf(picture) == screen;
}

// The strip is placed for the screen, so the picture is first made the screen's size. A screen that
// reports no size (none known) leaves the picture as it is. The fit only reads the picture: a
// picture at the size cap is 1 GB, and no copy of it is made for a fit.
Picture FittedToScreen(const Picture& picture, PictureSize screen) {
    return TakenAsItIs(picture, screen) ? picture : FitToScreen(picture, screen.width, screen.height);
}

Picture FittedToScreen(Picture&& picture, PictureSize screen) {
    return TakenAsItIs(picture, screen) ? std::move(picture)
                                        : FitToScreen(picture, screen.width, screen.height);
}

struct BasePicture {
    PictureKind kind = PictureKind::Bitmap;
    // One for each size asked for, fitted to it; none for an icon or a metafile.
    std::vector<Picture> pictures;
    PictureSize size;  // the file's own
    std::string colourProfile;  // the ICC profile the file carries; empty for sRGB
};

// The base picture fitted to each of `sizes`; a size without width or height takes it as it is.
BasePicture LoadBasePicture(const Text& orgPath, const PictureReader* reader,
                            const std::vector<PictureSize>& sizes) {
    const Text extension = PictureExtension(orgPath);
    const std::string path = diskPath(orgPath);
    const std::string shown = toUtf8(orgPath);
    if (extension == Text("BMP")) {
        Picture picture = loadBmpFile(path, shown);
        const PictureSize size = SizeOf(picture);
        std::vector<Picture> fitted;
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            fitted.push_back(i + 1 < sizes.size() ? FittedToScreen(picture, sizes[i])
                                                  : FittedToScreen(std::move(picture), sizes[i]));
        }
        return {PictureKind::Bitmap, std::move(fitted), size, embeddedBmpProfile(path)};
    }
    if (extension == Text("ICO") || extension == Text("WMF")) {
        checkReadable(path, shown);
        return {PictureKind::IconOrMetafile, {}, {}, {}};
    }
    if (reader && !extension.empty() && std::ranges::count(reader->extensions(), extension) > 0) {
        DecodedPicture decoded = loadThroughReader(*reader, path, shown, sizes);
        if (decoded.pictures.size() != sizes.size()) {
            failBecause(msg::kInvalidBitmap, shown + ": the picture reader gave " +
                                                 std::to_string(decoded.pictures.size()) + " pictures for " +
                                                 std::to_string(sizes.size()) + " sizes");
        }
        return {PictureKind::Bitmap,
                std::move(decoded.pictures),
                {decoded.width, decoded.height},
                std::move(decoded.colourProfile)};
    }
    fail(msg::kUnknownExtension, toUtf8(extension));
}

// Another program may rewrite the base picture while it is read: what was read would then be part
// the old picture and part the new. The file's identity before and after reading tells; a picture
// that changed, or changed too lately for its identity to tell, is read again a little later, a few
// times, and otherwise refused.
constexpr int kReadAttempts = 4;

BasePicture LoadSteadyBasePicture(const Text& orgPath, const PictureReader* reader,
                                  const std::vector<PictureSize>& sizes) {
    const std::string path = diskPath(orgPath);
    for (int attempt = 1;; ++attempt) {
        waitUntilChangesWouldShow(path);
        const std::int64_t clock = fileClockNow();
        const std::optional<FileIdentity> before = identityOfPath(path);
        std::optional<BasePicture> base;
        try {
            base = LoadBasePicture(orgPath, reader, sizes);
        } catch (...) {
            // A refusal of a file caught mid-rewrite says nothing of the file once it is written.
            if (!before || before == identityOfPath(path) || attempt == kReadAttempts) {
                throw;
            }
        }
        if (base && before == identityOfPath(path) && changesWouldShow(*before, clock)) {
            return std::move(*base);
        }
        if (attempt == kReadAttempts) {
            failBecause(formatMessage(msg::kCannotOpen, toUtf8(orgPath)),
                        "it was rewritten while it was read, " + std::to_string(kReadAttempts) + " times");
        }
    }
}

// Colours are turned into sRGB after the fitting, over the screen's pixels rather than the photo's.
void ConvertToSrgb(Picture& picture, const std::string& colourProfile, const PictureReader* reader) {
    if (colourProfile.empty() || !reader) {
        return;
    }
    const std::string problem = reader->convertToSrgb(picture, colourProfile);
    if (!problem.empty()) {
        NoteOnStderr(problem);
    }
}

std::unique_ptr<Canvas> CanvasForStrip(PictureKind kind, Picture& picture) {
    if (kind != PictureKind::Bitmap) {
        fail(msg::kNotABitmap);
    }
    return PreparedCanvas(picture);
}

// The daily case, a BMP as the writer writes it and of the screen's size, is copied and patched
// where the strip goes. Everything else, and every failure there, takes the way of decoding the whole
// picture and encoding it again, which gives the same bytes and reports what failed.
bool SavedQuickly(const std::string& outPath, MakeSizes& sizes) {
    return PictureExtension(Settings.OrgPath) == Text("BMP") &&
           MakeQuickPicture(diskPath(Settings.OrgPath), outPath, sizes);
}

// The key of the base picture fitted to `size` by a decode for `together` as well (the sizes of one
// decode, which decides how finely it decodes), when there is a cache to keep it in.
std::optional<std::string> FittedKey(PictureSize size, const std::vector<PictureSize>& together) {
    const World& world = TheWorld();
    if (world.cacheHome.empty() || !world.pictureReader || size.width <= 0 || size.height <= 0) {
        return std::nullopt;
    }
    std::string version = world.pictureReader->version();
    if (together.size() > 1) {
        version += "; decoded for";
        for (const PictureSize other : together) {
            version += " " + std::to_string(other.width) + "x" + std::to_string(other.height);
        }
    }
    return FittedPictureKey(diskPath(Settings.OrgPath), size, version);
}

// The sizes every decode of the base picture in a make is fitted to: the strip's screen first, then
// the other monitors'. One decode serves them all, as finely as the largest needs, and each picture
// comes out the same whichever part of the make decoded it, or an earlier make kept.
std::vector<PictureSize> SizesOfOneDecode(const std::vector<PictureSize>& otherMonitors) {
    const Screen* screen = TheWorld().screen;
    std::vector<PictureSize> sizes{screen ? ScreenSizeFor(screen, {}) : PictureSize{}};
    sizes.insert(sizes.end(), otherMonitors.begin(), otherMonitors.end());
    return sizes;
}

// The key of the base picture fitted to the screen, when there is a screen to fit it to.
std::optional<std::string> FittedKey() {
    if (!TheWorld().screen) {
        return std::nullopt;
    }
    const std::vector<PictureSize> decoded = SizesOfOneDecode(OtherMonitorSizes());
    return FittedKey(decoded.front(), decoded);
}

// The other monitors' pictures of the strip's decode, for MakeMonitorPictures right after it: a
// photo is decoded once for all the monitors.
struct OtherMonitorsDecoded {
    std::string path;
    std::optional<FileIdentity> identity;
    std::vector<PictureSize> decodedSizes;
    std::vector<Picture> pictures;
};

std::optional<OtherMonitorsDecoded>& DecodedForOtherMonitors() {
    static std::optional<OtherMonitorsDecoded> decoded;
    return decoded;
}

// A picture fitted by an earlier make for this screen is a BMP of the screen's size: copied and
// patched as one, never decoded again.
bool SavedFromFittedCache(const std::string& outPath, MakeSizes& sizes) {
    const std::optional<std::string> key = FittedKey();
    if (!key) {
        return false;
    }
    const std::optional<FittedEntry> entry =
        FindFittedPicture(TheWorld().cacheHome, *key, ScreenSizeFor(TheWorld().screen, {}));
    if (!entry || !MakeQuickPicture(entry->path, outPath, sizes)) {
        return false;
    }
    MarkFittedPictureUsed(*entry);
    sizes.base = entry->base;
    traceStage("fitted-cache-served");
    return true;
}

// Keeps the fitted picture for the next make, when it was fitted or decoded by the reader (a BMP of
// the screen's size is copied and patched as it is) and the base file is still the one the key was
// made of before it was read.
void KeepForNextMake(const std::optional<std::string>& keyBefore, const Picture& fitted,
                     const MakeSizes& sizes) {
    if (!keyBefore || sizes.made != sizes.screen ||
        (sizes.base == sizes.screen && PictureExtension(Settings.OrgPath) == Text("BMP")) ||
        FittedKey() != keyBefore) {
        return;
    }
    KeepFittedPicture(TheWorld().cacheHome, *keyBefore, fitted, sizes.base);
}

// The pictures kept by an earlier make for every one of `sizes`; nothing when any is missing, for
// then all are decoded again together, as a make without the cache decodes them.
std::optional<std::vector<Picture>> KeptPictures(const std::vector<std::optional<std::string>>& keys,
                                                 const std::vector<PictureSize>& sizes) {
    std::vector<Picture> pictures;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const std::optional<FittedEntry> entry =
            keys[i] ? FindFittedPicture(TheWorld().cacheHome, *keys[i], sizes[i]) : std::nullopt;
        if (!entry) {
            return std::nullopt;
        }
        try {
            pictures.push_back(loadBmpFile(entry->path, entry->path));
        } catch (const RimokError&) {
            return std::nullopt;
        }
        if (SizeOf(pictures.back()) != sizes[i]) {
            return std::nullopt;
        }
        MarkFittedPictureUsed(*entry);
    }
    return pictures;
}

// The keys of the other monitors' pictures of a decode for `decodedSizes` (the strip's screen first).
std::vector<std::optional<std::string>> OtherMonitorKeys(const std::vector<PictureSize>& decodedSizes) {
    std::vector<std::optional<std::string>> keys;
    for (std::size_t i = 1; i < decodedSizes.size(); ++i) {
        keys.push_back(FittedKey(decodedSizes[i], decodedSizes));
    }
    return keys;
}

// The other monitors' pictures of a decode for `decodedSizes`: fitted, their colours turned into
// sRGB, and each kept for the next make while the base file is still the one its key (`keysBefore`,
// made before the decode) was made of; a BMP of the monitor's size is only copied.
std::vector<Picture> OtherMonitorsOf(const BasePicture& base, const std::vector<PictureSize>& decodedSizes,
                                     const std::vector<std::optional<std::string>>& keysBefore) {
    const PictureReader* reader = TheWorld().pictureReader;
    const bool bmp = PictureExtension(Settings.OrgPath) == Text("BMP");
    const std::vector<std::optional<std::string>> keysAfter = OtherMonitorKeys(decodedSizes);
    std::vector<Picture> pictures;
    for (std::size_t i = 1; i < decodedSizes.size(); ++i) {
        const PictureSize size = decodedSizes[i];
        const std::optional<std::string>& key = keysBefore[i - 1];
        Picture& picture = pictures.emplace_back(FittedToScreen(base.pictures[i], size));
        ConvertToSrgb(picture, base.colourProfile, reader);
        if (key && !(bmp && base.size == size) && SizeOf(picture) == size && keysAfter[i - 1] == key) {
            KeepFittedPicture(TheWorld().cacheHome, *key, picture, base.size);
        }
    }
    return pictures;
}

std::string WallpaperPathBytes(const Text& orgPath = Settings.OrgPath) {
    const std::string_view org = orgPath.view();
    return WallpaperFolder(org.substr(0, folderPartLength(org))) + kWallpaperFileName;
}

// WallpaperPath, or nothing where it would not fit.
std::optional<Text> FittingWallpaperPath(const Text& orgPath = Settings.OrgPath) {
    std::string path = WallpaperPathBytes(orgPath);
    if (path.size() > Text::kMaxBytes) {
        return std::nullopt;
    }
    return Text(path);
}

// The same file by device and inode: the same path, a link to it, or a hard link.
void RefuseOutputOverBase(const Text& orgPath, const std::string& outPath) {
    const std::optional<FileIdentity> base = identityOfPath(diskPath(orgPath));
    const std::optional<FileIdentity> out = identityOfPath(outPath);
    if (base && out && base->sameFile(*out)) {
        failBecause(formatMessage(msg::kBaseIsOutput, toUtf8(orgPath)),
                    "the picture would be saved over the base picture itself: " + outPath + " is that file");
    }
}

}  // namespace

Text PictureExtension(const Text& path) {
    const std::string_view bytes = path.view();
    const std::size_t nameStart = folderPartLength(bytes);
    const auto dot = bytes.rfind('.');
    if (dot == std::string_view::npos || dot < nameStart || bytes.size() - dot - 1 > 4) {
        return Text();
    }
    std::string extension(bytes.substr(dot + 1));
    for (std::size_t i = 0; i < extension.size(); ++i) {
        const auto byte = static_cast<unsigned char>(extension[i]);
        if (isLeadByte(byte)) {
            ++i;
        } else if (byte >= 'a' && byte <= 'z') {
            extension[i] = static_cast<char>(byte - 'a' + 'A');
        }
    }
    // Four characters only for the four-letter names of picture formats the reader takes; every
    // other long extension reads as none, as it always has.
    constexpr std::string_view kFourLetterFormats[] = {"JPEG", "WEBP", "HEIC", "HEIF", "AVIF", "TIFF"};
    if (extension.size() == 4 && std::ranges::count(kFourLetterFormats, extension) == 0) {
        return Text();
    }
    return Text(extension);
}

std::vector<Text> ReadablePictureExtensions() {
    std::vector<Text> extensions{Text("BMP")};
    if (const PictureReader* reader = TheWorld().pictureReader) {
        for (const Text& extension : reader->extensions()) {
            extensions.push_back(extension);
        }
    }
    return extensions;
}

Text WallpaperPath() {
    const std::optional<Text> path = FittingWallpaperPath();
    if (!path) {
        fail(msg::kPathTooLong, toUtf8(WallpaperPathBytes()));
    }
    return *path;
}

void RefuseBaseThatIsItsOutput(const Text& orgPath) {
    if (const std::optional<Text> wallpaper = FittingWallpaperPath(orgPath)) {
        RefuseOutputOverBase(orgPath, diskPath(*wallpaper));
    }
}

SavedPicture MakeDecodedPicture(const std::optional<std::string>& outPath, MakeSizes& sizes) {
    const PictureReader* reader = TheWorld().pictureReader;
    // The picture comes fitted to the screen; without a screen the wallpaper has the base picture's
    // size, which is known only once it is read.
    const Screen* screen = TheWorld().screen;
    const std::optional<std::string> key = FittedKey();
    const std::vector<PictureSize> decodedSizes = SizesOfOneDecode(OtherMonitorSizes());
    const std::vector<std::optional<std::string>> otherKeys = OtherMonitorKeys(decodedSizes);
    DecodedForOtherMonitors().reset();
    BasePicture base = LoadSteadyBasePicture(Settings.OrgPath, reader, decodedSizes);
    if (base.kind == PictureKind::Bitmap && base.pictures.size() > 1) {
        DecodedForOtherMonitors() = {diskPath(Settings.OrgPath), identityOfPath(diskPath(Settings.OrgPath)),
                                     decodedSizes, OtherMonitorsOf(base, decodedSizes, otherKeys)};
    }
    sizes.base = base.size;
    sizes.screen = ScreenSizeFor(screen, sizes.base);
    Picture picture = base.pictures.empty() ? Picture{} : FittedToScreen(std::move(base.pictures.front()), sizes.screen);
    ConvertToSrgb(picture, base.colourProfile, reader);
    sizes.made = SizeOf(picture);
    if (base.kind == PictureKind::Bitmap) {
        KeepForNextMake(key, picture, sizes);
    }
    {
        const std::unique_ptr<Canvas> canvas = CanvasForStrip(base.kind, picture);
        DrawStrip(*canvas, sizes.screen, PixelsPerInchFor(TheWorld().screen));
    }
    // The path beside the base picture is made only now, so that a failure to load or draw is the one
    // reported when both would fail.
    SavedPicture saved;
    if (outPath) {
        saved = {*outPath, *outPath};
    } else {
        const Text wallpaper = WallpaperPath();
        saved = {diskPath(wallpaper), toUtf8(wallpaper)};
    }
    RefuseOutputOverBase(Settings.OrgPath, saved.path);
    saveBmpFile(picture, saved.path, saved.shownPath);
    return saved;
}

std::vector<Picture> BasePictureFittedTo(const std::vector<PictureSize>& sizes) {
    const std::vector<PictureSize> decodedSizes = SizesOfOneDecode(sizes);
    std::optional<OtherMonitorsDecoded> decoded = std::move(DecodedForOtherMonitors());
    DecodedForOtherMonitors().reset();
    const std::string path = diskPath(Settings.OrgPath);
    if (decoded && decoded->path == path && decoded->decodedSizes == decodedSizes && decoded->identity &&
        decoded->identity == identityOfPath(path)) {
        return std::move(decoded->pictures);
    }
    const std::vector<std::optional<std::string>> keys = OtherMonitorKeys(decodedSizes);
    if (std::optional<std::vector<Picture>> kept = KeptPictures(keys, sizes)) {
        traceStage("monitor-cache-served");
        return std::move(*kept);
    }
    const BasePicture base = LoadSteadyBasePicture(Settings.OrgPath, TheWorld().pictureReader, decodedSizes);
    if (base.kind != PictureKind::Bitmap) {
        fail(msg::kNotABitmap);
    }
    return OtherMonitorsOf(base, decodedSizes, keys);
}

SavedPicture MakePicture(const std::optional<std::string>& outPath, MakeSizes& sizes) {
    // Copying and patching needs the path at once. Where the path beside the base picture would be
    // too long, the decoding way reports that, after the picture's own errors.
    std::optional<SavedPicture> target;
    if (outPath) {
        target = SavedPicture{*outPath, *outPath};
    } else if (const std::optional<Text> wallpaper = FittingWallpaperPath()) {
        target = SavedPicture{diskPath(*wallpaper), toUtf8(*wallpaper)};
    }
    if (target) {
        RefuseOutputOverBase(Settings.OrgPath, target->path);
    }
    if (target && (SavedQuickly(target->path, sizes) || SavedFromFittedCache(target->path, sizes))) {
        return *target;
    }
    return MakeDecodedPicture(outPath, sizes);
}

void MakeWallpaper() {
    MakeSizes sizes;
    const SavedPicture saved = MakePicture(std::nullopt, sizes);
    const std::vector<MonitorPicture> monitors = MakeMonitorPictures(saved.path);
    const bool installed = monitors.empty() ? InstallAndReport(saved.path, NoteOnStderr)
                                            : InstallAndReport(monitors, NoteOnStderr);
    // The settings file is written whether or not a desktop took the picture: the picture of this
    // date is made. Only then is the failure to install reported.
    SaveSettings();
    if (!installed) {
        fail(msg::kCannotInstall, saved.shownPath);
    }
}

}  // namespace rimok
