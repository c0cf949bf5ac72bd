// SPDX-License-Identifier: MIT
// rimok-install-wallpaper: installs a picture as the desktop wallpaper for rimok-render --install.
// A program of its own so that rimok-render loads none of the desktops' libraries (GIO, Xlib) on the
// runs that install nothing; rimok-render replaces itself by it once the picture is saved, and its
// messages and exit status are rimok-render's.
// Usage: rimok-install-wallpaper PATH SHOWN-PATH

#include <memory>
#include <string>

#include "adapters/desktop/desktop.h"
#include "base/diagnostics.h"
#include "base/error.h"
#include "base/messages.h"
#include "core/maker/install_wallpaper.h"
#include "core/state/world.h"

int main(int argc, char** argv) {
    using namespace rimok;
    // Its messages are rimok-render's, whose work it finishes.
    setDiagnosticsName("rimok-render");
    if (argc != 3) {
        NoteOnStderr("usage: rimok-install-wallpaper PATH SHOWN-PATH");
        return 2;
    }
    const std::string shownPath = argv[2];
    const std::unique_ptr<WallpaperInstaller> installer = installerForThisSession();
    const InstallResult result = installer->installWallpaper(argv[1]);
    if (!result.applied()) {
        NoteOnStderr("the picture is saved as " + shownPath + ", but cannot be installed: " + result.reason);
        NoteOnStderr(formatMessage(msg::kCannotInstall, shownPath) + "。");
        return 1;
    }
    return 0;
}
