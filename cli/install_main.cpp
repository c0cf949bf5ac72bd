// SPDX-License-Identifier: MIT
// rimok-install-wallpaper: installs a picture as the desktop wallpaper for rimok-render --install.
// A program of its own so that rimok-render loads none of the desktops' libraries (GIO, Xlib) on the
// runs that install nothing; rimok-render replaces itself by it once the picture is saved, and its
// messages and exit status are rimok-render's.
// Usage: rimok-install-wallpaper PATH SHOWN-PATH [--monitor STRIP NAME X Y W H PATH]...

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "adapters/desktop/desktop.h"
#include "base/diagnostics.h"
#include "base/error.h"
#include "base/messages.h"
#include "core/maker/install_wallpaper.h"
#include "core/maker/monitor_pictures.h"
#include "core/state/world.h"

int main(int argc, char** argv) {
    using namespace rimok;
    // Its messages are rimok-render's, whose work it finishes.
    setDiagnosticsName("rimok-render");
    const std::optional<std::vector<MonitorPicture>> monitors =
        argc >= 3 ? MonitorPicturesOf(std::vector<std::string>(argv + 3, argv + argc)) : std::nullopt;
    if (!monitors) {
        NoteOnStderr("usage: rimok-install-wallpaper PATH SHOWN-PATH [--monitor STRIP NAME X Y W H PATH]...");
        return 2;
    }
    const std::string shownPath = argv[2];
    const std::unique_ptr<WallpaperInstaller> installer = installerForThisSession();
    const InstallResult result =
        monitors->empty() ? installer->installWallpaper(argv[1]) : installer->installWallpapers(*monitors);
    if (!result.applied()) {
        NoteOnStderr("the picture is saved as " + shownPath + ", but cannot be installed: " + result.reason);
        NoteOnStderr(formatMessage(msg::kCannotInstall, shownPath) + "。");
        return 1;
    }
    return 0;
}
