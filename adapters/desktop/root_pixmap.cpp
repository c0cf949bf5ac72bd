// A bare X server: the picture becomes the root window's background pixmap, published in
// _XROOTPMAP_ID and ESETROOT_PMAP_ID as other setters and pseudo-transparent programs expect. The
// pixmap must outlive this program, so the connection closes with RetainPermanent; the previous
// setter's pixmap is freed the same way other setters free ours.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>

#include "adapters/desktop/installers.h"
#include "adapters/desktop/picture_files.h"
#include "base/bmp.h"
#include "base/error.h"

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

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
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

// The picture as an image of the root window's visual. Only colour visuals with channel masks
// (TrueColor, DirectColor) are served; everything since the late 1990s has one.
XImage* imageFor(Display* display, Visual* visual, int depth, const Picture& picture) {
    XImage* image =
        XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                     static_cast<unsigned>(picture.width), static_cast<unsigned>(picture.height), 32, 0);
    if (!image) {
        return nullptr;
    }
    image->data =
        static_cast<char*>(std::malloc(static_cast<std::size_t>(image->bytes_per_line) * picture.height));
    if (!image->data) {
        XDestroyImage(image);
        return nullptr;
    }
    const bool plainRgb =
        image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 && image->green_mask == 0xFF00 &&
        image->blue_mask == 0xFF &&
        image->byte_order == (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? LSBFirst : MSBFirst);
    for (int y = 0; y < picture.height; ++y) {
        if (plainRgb) {
            // Our pixels are 0xFFRRGGBB words already; the unused top byte does not matter to X.
            std::memcpy(image->data + static_cast<std::size_t>(y) * image->bytes_per_line,
                        &picture.pixels[static_cast<std::size_t>(y) * picture.width],
                        static_cast<std::size_t>(picture.width) * 4);
            continue;
        }
        for (int x = 0; x < picture.width; ++x) {
            const std::uint32_t p = picture.at(x, y);
            XPutPixel(image, x, y,
                      scaled(p >> 16 & 0xFF, image->red_mask) | scaled(p >> 8 & 0xFF, image->green_mask) |
                          scaled(p & 0xFF, image->blue_mask));
        }
    }
    return image;
}

class RootPixmapInstaller : public WallpaperInstaller {
  public:
    InstallResult installWallpaper(const std::string& path) override {
        Picture picture;
        try {
            picture = loadBmpFile(absolutePath(path), path);
        } catch (const RimokError& error) {
            return {InstallStatus::Failed, error.what()};
        }
        std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
        if (!display) {
            return {InstallStatus::NoDesktop, "cannot open the X display"};
        }
        Display* d = display.get();
        const int screen = DefaultScreen(d);
        const Window root = RootWindow(d, screen);
        Visual* visual = DefaultVisual(d, screen);
        const int depth = DefaultDepth(d, screen);
        if (visual->c_class != TrueColor && visual->c_class != DirectColor) {
            return {InstallStatus::Unsupported, "the X screen has no true-colour visual"};
        }
        const auto width = static_cast<unsigned>(DisplayWidth(d, screen));
        const auto height = static_cast<unsigned>(DisplayHeight(d, screen));

        firstError = 0;
        auto* previousHandler = XSetErrorHandler(recordError);
        XImage* image = imageFor(d, visual, depth, picture);
        if (!image) {
            XSetErrorHandler(previousHandler);
            return {InstallStatus::Failed, "out of memory for the X image"};
        }
        // The picture is tiled over a pixmap of the screen's size, as the background itself would be:
        // programs that read _XROOTPMAP_ID expect one that covers the screen.
        const Pixmap tile =
            XCreatePixmap(d, root, static_cast<unsigned>(picture.width),
                          static_cast<unsigned>(picture.height), static_cast<unsigned>(depth));
        const Pixmap background = XCreatePixmap(d, root, width, height, static_cast<unsigned>(depth));
        GC gc = XCreateGC(d, tile, 0, nullptr);
        XPutImage(d, tile, gc, image, 0, 0, 0, 0, static_cast<unsigned>(picture.width),
                  static_cast<unsigned>(picture.height));
        XDestroyImage(image);
        XSetTile(d, gc, tile);
        XSetFillStyle(d, gc, FillTiled);
        XFillRectangle(d, background, gc, 0, 0, width, height);
        XFreeGC(d, gc);
        XFreePixmap(d, tile);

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
        XSetCloseDownMode(d, RetainPermanent);
        XSync(d, False);
        XSetErrorHandler(previousHandler);
        if (firstError != 0) {
            char text[256] = {};
            XGetErrorText(d, firstError, text, sizeof text);
            return {InstallStatus::Failed, std::string("the X server refused: ") + text};
        }
        return {InstallStatus::Applied, {}};
    }

    // The background lives only as long as the X server.
    bool keepsWallpaperAcrossLogins() const override { return false; }
};

}  // namespace

std::unique_ptr<WallpaperInstaller> rootPixmapInstaller() {
    return std::make_unique<RootPixmapInstaller>();
}

}  // namespace rimok
