// SPDX-License-Identifier: MIT
// A bare X server: the picture becomes the root window's background pixmap, published in
// _XROOTPMAP_ID and ESETROOT_PMAP_ID as other setters and pseudo-transparent programs expect. The
// pixmap must outlive this program, so the connection closes with RetainPermanent; the previous
// setter's pixmap is freed the same way other setters free ours.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <functional>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "adapters/desktop/installers.h"
#include "adapters/desktop/picture_files.h"
#include "base/bmp.h"
#include "base/bmp_format.h"
#include "base/error.h"
#include "base/file_copy.h"
#include "base/regular_file.h"

namespace rimok {

namespace {

// Xlib reports protocol errors through one process-wide handler; this records the first one.
int firstError = 0;
int recordError(Display*, XErrorEvent* event) {
    if (firstError == 0) {
        firstError = event->error_code;
    }
    return 0;
}

// Records the X errors of the calls made while it lives, and puts the previous handler back after.
class XErrorsRecorded {
  public:
    XErrorsRecorded() : previous_(XSetErrorHandler(recordError)) { firstError = 0; }
    ~XErrorsRecorded() { XSetErrorHandler(previous_); }
    XErrorsRecorded(const XErrorsRecorded&) = delete;
    XErrorsRecorded& operator=(const XErrorsRecorded&) = delete;
    int first() const { return firstError; }

  private:
    XErrorHandler previous_;
};

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

// A pixmap freed at the end of the scope, unless it is kept.
class ScopedPixmap {
  public:
    ScopedPixmap(Display* display, Pixmap pixmap) : display_(display), pixmap_(pixmap) {}
    ~ScopedPixmap() {
        if (pixmap_ != None) {
            XFreePixmap(display_, pixmap_);
        }
    }
    ScopedPixmap(const ScopedPixmap&) = delete;
    ScopedPixmap& operator=(const ScopedPixmap&) = delete;
    Pixmap get() const { return pixmap_; }
    Pixmap keep() { return std::exchange(pixmap_, None); }

  private:
    Display* display_;
    Pixmap pixmap_;
};

class ScopedGc {
  public:
    ScopedGc(Display* display, Drawable drawable)
        : display_(display), gc_(XCreateGC(display, drawable, 0, nullptr)) {}
    ~ScopedGc() { XFreeGC(display_, gc_); }
    ScopedGc(const ScopedGc&) = delete;
    ScopedGc& operator=(const ScopedGc&) = delete;
    GC get() const { return gc_; }

  private:
    Display* display_;
    GC gc_;
};

// The pixmap id held in a root window property, or None.
Pixmap pixmapProperty(Display* display, Window root, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Pixmap found = None;
    if (XGetWindowProperty(display, root, property, 0, 1, False, XA_PIXMAP, &type, &format, &count, &after,
                           &data) == Success &&
        type == XA_PIXMAP && format == 32 && count == 1) {
        found = *reinterpret_cast<Pixmap*>(data);
    }
    if (data) {
        XFree(data);
    }
    return found;
}

int lowestBit(unsigned long mask) {
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

unsigned long scaled(std::uint32_t channel, unsigned long mask) {
    const int shift = lowestBit(mask);
    const unsigned long top = mask >> shift;
    return ((channel * top + 127) / 255) << shift;
}

// Rows of the picture as an image of the root window's visual. Only colour visuals with channel
// masks (TrueColor, DirectColor) are served; everything since the late 1990s has one.
class VisualRows {
  public:
    VisualRows(Display* display, Visual* visual, int depth, std::int32_t width, std::int32_t rows)
        : image_(XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                              static_cast<unsigned>(width), static_cast<unsigned>(rows), 32, 0)) {
        if (!image_) {
            return;
        }
        image_->data =
            static_cast<char*>(std::malloc(static_cast<std::size_t>(image_->bytes_per_line) * rows));
        if (!image_->data) {
            XDestroyImage(image_);
            image_ = nullptr;
            return;
        }
        plainRgb_ = image_->bits_per_pixel == 32 && image_->red_mask == 0xFF0000 &&
                    image_->green_mask == 0xFF00 && image_->blue_mask == 0xFF &&
                    image_->byte_order == (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? LSBFirst : MSBFirst);
    }
    ~VisualRows() {
        if (image_) {
            XDestroyImage(image_);
        }
    }
    VisualRows(const VisualRows&) = delete;
    VisualRows& operator=(const VisualRows&) = delete;

    XImage* image() const { return image_; }

    // Row `y` of the image from 0xFFRRGGBB words.
    void put(int y, const std::uint32_t* pixels) {
        if (plainRgb_) {
            // Our pixels are 0xFFRRGGBB words already; the unused top byte does not matter to X.
            std::memcpy(image_->data + static_cast<std::size_t>(y) * image_->bytes_per_line, pixels,
                        static_cast<std::size_t>(image_->width) * 4);
            return;
        }
        for (int x = 0; x < image_->width; ++x) {
            const std::uint32_t p = pixels[x];
            XPutPixel(image_, x, y,
                      scaled(p >> 16 & 0xFF, image_->red_mask) | scaled(p >> 8 & 0xFF, image_->green_mask) |
                          scaled(p & 0xFF, image_->blue_mask));
        }
    }

  private:
    XImage* image_;
    bool plainRgb_ = false;
};

// The saved picture, sent to the X server a band of rows at a time: in the writer's own form it is
// read band by band from the file, so that no whole copy of it is held here besides the server's.
// Other forms are decoded whole first.
class PictureSource {
  public:
    // Throws the cannot-open or invalid-bitmap error.
    PictureSource(const std::string& path, const std::string& shownPath)
        : file_(openRegularFile(path, &status_)) {
        if (file_.get() >= 0) {
            plain_ = readPlainBmpLayout(file_.get(), static_cast<std::uint64_t>(status_.st_size));
        }
        if (!plain_) {
            decoded_ = loadBmpFile(path, shownPath);
        }
    }

    std::int32_t width() const { return plain_ ? plain_->width : decoded_.width; }
    std::int32_t height() const { return plain_ ? plain_->height : decoded_.height; }

    // Puts the picture's rows `top` to `top + count` (within the picture) into `rows`. False when the
    // file cannot be read.
    bool band(std::int32_t top, std::int32_t count, VisualRows& rows) {
        if (!plain_) {
            for (std::int32_t y = 0; y < count; ++y) {
                rows.put(y, &decoded_.pixels[static_cast<std::size_t>(top + y) * decoded_.width]);
            }
            return true;
        }
        // The band's rows lie one after another in the file, the lowest first.
        bytes_.resize(plain_->stride * static_cast<std::size_t>(count));
        words_.resize(static_cast<std::size_t>(plain_->width));
        if (!preadAll(file_.get(), bytes_.data(), bytes_.size(), plain_->rowAt(top + count - 1))) {
            return false;
        }
        for (std::int32_t y = 0; y < count; ++y) {
            decodeBmpPixels24(bytes_.data() + static_cast<std::size_t>(count - 1 - y) * plain_->stride,
                              words_.data(), plain_->width);
            rows.put(y, words_.data());
        }
        return true;
    }

  private:
    struct stat status_ {};
    FileDescriptor file_;
    std::optional<PlainBmp> plain_;
    Picture decoded_;
    std::vector<unsigned char> bytes_;
    std::vector<std::uint32_t> words_;
};

// About this many bytes of pixels go to the server in one piece.
constexpr std::size_t kBandBytes = 1 << 20;

// The X server's side of the root window: what a background is made for.
struct RootScreen {
    Display* display;
    Window root;
    Visual* visual;
    int depth;
    unsigned width;
    unsigned height;
};

// Puts the picture on `target` with its top-left corner at x, y, a band of rows at a time. False when
// the picture cannot be read or no image of a band can be had.
bool putPicture(const RootScreen& screen, Drawable target, GC gc, PictureSource& picture, int x, int y) {
    const std::int32_t bandRows = static_cast<std::int32_t>(
        std::clamp<std::size_t>(kBandBytes / (std::size_t{4} * static_cast<unsigned>(picture.width())), 1,
                                static_cast<unsigned>(picture.height())));
    VisualRows rows(screen.display, screen.visual, screen.depth, picture.width(), bandRows);
    if (!rows.image()) {
        return false;
    }
    for (std::int32_t top = 0; top < picture.height(); top += bandRows) {
        const std::int32_t count = std::min(bandRows, picture.height() - top);
        if (!picture.band(top, count, rows)) {
            return false;
        }
        XPutImage(screen.display, target, gc, rows.image(), 0, 0, x, y + top,
                  static_cast<unsigned>(picture.width()), static_cast<unsigned>(count));
    }
    return true;
}

// The picture tiled over a pixmap of the screen's size, as the background itself would be: programs
// that read _XROOTPMAP_ID expect one that covers the screen. None when the picture cannot be read.
Pixmap tiledBackground(const RootScreen& screen, PictureSource& picture) {
    Display* d = screen.display;
    const auto depth = static_cast<unsigned>(screen.depth);
    ScopedPixmap tile(d, XCreatePixmap(d, screen.root, static_cast<unsigned>(picture.width()),
                                       static_cast<unsigned>(picture.height()), depth));
    ScopedPixmap background(d, XCreatePixmap(d, screen.root, screen.width, screen.height, depth));
    const ScopedGc gc(d, tile.get());
    if (!putPicture(screen, tile.get(), gc.get(), picture, 0, 0)) {
        return None;
    }
    XSetTile(d, gc.get(), tile.get());
    XSetFillStyle(d, gc.get(), FillTiled);
    XFillRectangle(d, background.get(), gc.get(), 0, 0, screen.width, screen.height);
    return background.keep();
}

// Each monitor's picture at its monitor's place on a pixmap of the screen's size, black where no
// monitor shows. None, with the reason in `why`, when a picture cannot be read.
Pixmap composedBackground(const RootScreen& screen, const std::vector<MonitorPicture>& pictures,
                          std::string& why) {
    Display* d = screen.display;
    ScopedPixmap background(
        d, XCreatePixmap(d, screen.root, screen.width, screen.height, static_cast<unsigned>(screen.depth)));
    const ScopedGc gc(d, background.get());
    XSetForeground(d, gc.get(), BlackPixel(d, DefaultScreen(d)));
    XFillRectangle(d, background.get(), gc.get(), 0, 0, screen.width, screen.height);
    for (const MonitorPicture& picture : pictures) {
        try {
            PictureSource source(absolutePath(picture.path), picture.path);
            if (!putPicture(screen, background.get(), gc.get(), source, picture.monitor.x, picture.monitor.y)) {
                why = "the picture " + picture.path + " could not be read";
                return None;
            }
        } catch (const RimokError& error) {
            why = error.what();
            return None;
        }
    }
    return background.keep();
}

// Makes `background` the root window's, named in both properties that programs read it from.
void setRootBackground(Display* d, Window root, Pixmap background) {
    const Atom rootId = XInternAtom(d, "_XROOTPMAP_ID", False);
    const Atom esetrootId = XInternAtom(d, "ESETROOT_PMAP_ID", False);
    XGrabServer(d);
    const Pixmap previous = pixmapProperty(d, root, rootId);
    // Only a pixmap both properties name was left behind by a setter for the next one to free;
    // a lone _XROOTPMAP_ID may belong to a running program.
    if (previous != None && previous == pixmapProperty(d, root, esetrootId)) {
        XKillClient(d, previous);
    }
    XChangeProperty(d, root, rootId, XA_PIXMAP, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&background), 1);
    XChangeProperty(d, root, esetrootId, XA_PIXMAP, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&background), 1);
    XSetWindowBackgroundPixmap(d, root, background);
    XClearWindow(d, root);
    XUngrabServer(d);
}

// Opens the display, makes the background with `paint` and makes it the root window's, kept after
// this program ends.
InstallResult installBackground(const std::function<Pixmap(const RootScreen&, std::string& why)>& paint) {
    std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (!display) {
        return {InstallStatus::NoDesktop, "cannot open the X display"};
    }
    Display* d = display.get();
    const int number = DefaultScreen(d);
    const RootScreen screen{d,
                            RootWindow(d, number),
                            DefaultVisual(d, number),
                            DefaultDepth(d, number),
                            static_cast<unsigned>(DisplayWidth(d, number)),
                            static_cast<unsigned>(DisplayHeight(d, number))};
    if (screen.visual->c_class != TrueColor && screen.visual->c_class != DirectColor) {
        return {InstallStatus::Unsupported, "the X screen has no true-colour visual"};
    }
    const XErrorsRecorded errors;
    std::string why;
    const Pixmap background = paint(screen, why);
    if (background == None) {
        return {InstallStatus::Failed, why};
    }
    setRootBackground(d, screen.root, background);
    XSetCloseDownMode(d, RetainPermanent);
    XSync(d, False);
    if (errors.first() != 0) {
        char text[256] = {};
        XGetErrorText(d, errors.first(), text, sizeof text);
        return {InstallStatus::Failed, std::string("the X server refused: ") + text};
    }
    return {InstallStatus::Applied, {}};
}

class RootPixmapInstaller : public WallpaperInstaller {
  public:
    InstallResult installWallpaper(const std::string& path) override {
        std::optional<PictureSource> picture;
        try {
            picture.emplace(absolutePath(path), path);
        } catch (const RimokError& error) {
            // An installer answers with its result: the error's message is the reason.
            return {InstallStatus::Failed, error.what()};
        }
        return installBackground([&](const RootScreen& screen, std::string& why) {
            const Pixmap background = tiledBackground(screen, *picture);
            if (background == None) {
                why = "the picture " + path + " could not be read";
            }
            return background;
        });
    }

    // One pixmap of the screen's size, each monitor's region its own picture: no seam and no tiling.
    InstallResult installWallpapers(const std::vector<MonitorPicture>& pictures) override {
        return installBackground(
            [&](const RootScreen& screen, std::string& why) { return composedBackground(screen, pictures, why); });
    }

    // The background lives only as long as the X server.
    bool keepsWallpaperAcrossLogins() const override { return false; }
};

}  // namespace

std::unique_ptr<WallpaperInstaller> rootPixmapInstaller() {
    return std::make_unique<RootPixmapInstaller>();
}

}  // namespace rimok
