// SPDX-License-Identifier: MIT
#include "app/todays_wallpaper.h"

#include <sys/stat.h>

#include <exception>

#include "base/diagnostics.h"
#include "base/error.h"
#include "base/messages.h"
#include "core/maker/make_wallpaper.h"
#include "core/settings/settings.h"
#include "core/settings/settings_file.h"
#include "core/state/settings_record.h"

namespace rimok {

namespace {

// The picture of the last make is on disk; false also where its path cannot be made.
bool pictureIsThere() {
    try {
        struct stat st {};
        return ::stat(diskPath(WallpaperPath()).c_str(), &st) == 0 && S_ISREG(st.st_mode);
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

std::string MakeTodaysWallpaperIfDue() {
    try {
        TakeTodayAfresh();
        if (StoredMakDate() == Settings.TodayText && pictureIsThere()) {
            return {};
        }
        MakeWallpaper();
        return {};
    } catch (const std::exception& e) {
        if (const std::string_view reason = reasonOf(e); !reason.empty()) {
            NoteOnStderr(reason);
        }
        const std::string message = messageOf(e);
        NoteOnStderr(message);
        return message;
    }
}

}  // namespace rimok
