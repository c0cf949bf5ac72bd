#include "core/maker/make_wallpaper.h"

#include "base/bmp.h"
#include "base/error.h"
#include "base/messages.h"
#include "base/regular_file.h"
#include "core/maker/drawing_surface.h"
#include "core/maker/install_wallpaper.h"
#include "core/maker/strip.h"
#include "core/settings/settings.h"
#include "core/settings/settings_file.h"
#include "core/state/world.h"

namespace rimok {

namespace {

enum class PictureKind { Bitmap, IconOrMetafile };

// Icons and metafiles are read by the picture loader but have no bitmap to draw on: they are refused
// when the drawing surface is asked for. The file must still open, as the loader reads it whole.
void checkReadable(const std::string& path, const std::string& shownPath) {
    if (FileDescriptor(openRegularFile(path)).get() < 0) {
        fail(msg::kCannotOpen, shownPath);
    }
}

// The surface draws into the working picture's pixels, so it goes before they are replaced.
void ReplaceWorkingPicture(Picture picture) {
    SetDrawingSurface(nullptr);
    WorkingPicture() = std::move(picture);
}

PictureKind LoadBasePicture() {
    const Text extension = PictureExtension(Settings.OrgPath);
    const std::string path = diskPath(Settings.OrgPath);
    const std::string shown = toUtf8(Settings.OrgPath);
    // A failed load leaves the working picture as it was; a successful one replaces it.
    if (extension == Text("BMP")) {
        ReplaceWorkingPicture(loadBmpFile(path, shown));
        return PictureKind::Bitmap;
    }
    if (extension == Text("ICO") || extension == Text("WMF")) {
        checkReadable(path, shown);
        ReplaceWorkingPicture(Picture{});
        return PictureKind::IconOrMetafile;
    }
    fail(msg::kUnknownExtension, toUtf8(extension));
}

void PrepareDrawingSurface(PictureKind kind) {
    if (kind != PictureKind::Bitmap) {
        fail(msg::kNotABitmap);
    }
    SetDrawingSurface(TheWorld().canvasFor(WorkingPicture()));
    Canvas& canvas = DrawingSurface();
    canvas.setTransparentBackground();
    canvas.setFontName(Settings.FntName);
    canvas.setFontSize(Settings.FntSize);
    canvas.setFontStyle(Settings.FntStyl);
}

}  // namespace

Text PictureExtension(const Text& path) {
    const std::string_view bytes = path.view();
    const std::size_t nameStart = folderPartLength(bytes);
    const auto dot = bytes.rfind('.');
    if (dot == std::string_view::npos || dot < nameStart || bytes.size() - dot - 1 > 3) {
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
    return Text(extension);
}

Text WallpaperPath() {
    const std::string_view org = Settings.OrgPath.view();
    const std::string path = std::string(org.substr(0, folderPartLength(org))) + kWallpaperFileName;
    if (path.size() > Text::kMaxBytes) {
        fail(msg::kPathTooLong, toUtf8(path));
    }
    return Text(path);
}

SavedPicture MakePicture(const std::optional<std::string>& outPath) {
    PrepareDrawingSurface(LoadBasePicture());
    DrawStrip();
    // The path beside the base picture is made only now, so that a failure to load or draw is the one
    // reported when both would fail.
    SavedPicture saved;
    if (outPath) {
        saved = {*outPath, *outPath};
    } else {
        const Text wallpaper = WallpaperPath();
        saved = {diskPath(wallpaper), toUtf8(wallpaper)};
    }
    saveBmpFile(WorkingPicture(), saved.path, saved.shownPath);
    return saved;
}

void MakeWallpaper() {
    const SavedPicture saved = MakePicture(std::nullopt);
    const bool installed = InstallAndReport(saved.path, NoteOnStderr);
    // The settings file is written whether or not a desktop took the picture: the picture of this
    // date is made. Only then is the failure to install reported.
    SaveSettings();
    if (!installed) {
        fail(msg::kCannotInstall, saved.shownPath);
    }
}

}  // namespace rimok
