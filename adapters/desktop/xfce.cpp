// SPDX-License-Identifier: MIT
// XFCE: xfdesktop keeps one picture per screen, monitor and workspace in the xfconf channel
// xfce4-desktop; every one that exists gets ours. xfdesktop reloads a changed file of the same name.
#include "adapters/desktop/backdrop_properties.h"
#include "adapters/desktop/gio_bus.h"
#include "adapters/desktop/installers.h"
#include "adapters/desktop/picture_files.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <vector>

namespace rimok {

namespace {

constexpr const char* kService = "org.xfce.Xfconf";
constexpr const char* kObject = "/org/xfce/Xfconf";
constexpr const char* kInterface = "org.xfce.Xfconf";
constexpr const char* kChannel = "xfce4-desktop";

InstallResult failedCall(const BusReply& reply) {
    return {reply.outcome == BusReply::Outcome::NoBus ? InstallStatus::NoDesktop : InstallStatus::Failed,
            reply.error};
}

// Each backdrop of xfdesktop gets the picture `pictureFor` chooses by its property's name.
InstallResult setBackdrops(const std::function<std::string(std::string_view property)>& pictureFor) {
    BusReply all = callSessionBus(kService, kObject, kInterface, "GetAllProperties",
                                  g_variant_new("(ss)", kChannel, "/backdrop"), "(a{sv})", StartService::Yes);
    if (all.outcome != BusReply::Outcome::Replied) {
        return failedCall(all);
    }
    std::vector<std::string> targets;
    GVariantIter* iter = nullptr;
    g_variant_get(all.value.get(), "(a{sv})", &iter);
    const gchar* name = nullptr;
    GVariant* value = nullptr;
    while (g_variant_iter_next(iter, "{&sv}", &name, &value)) {
        if (isBackdropImageProperty(name)) {
            targets.emplace_back(name);
        }
        g_variant_unref(value);
    }
    g_variant_iter_free(iter);
    if (targets.empty()) {
        return {InstallStatus::Failed, "xfconf has no backdrop of xfdesktop (is xfdesktop running?)"};
    }
    for (const auto& property : targets) {
        const std::string picture = pictureFor(property);
        BusReply set = callSessionBus(
            kService, kObject, kInterface, "SetProperty",
            g_variant_new("(ssv)", kChannel, property.c_str(), g_variant_new_string(picture.c_str())),
            nullptr, StartService::Yes);
        if (set.outcome != BusReply::Outcome::Replied) {
            return failedCall(set);
        }
    }
    return {InstallStatus::Applied, {}};
}

class XfceInstaller : public WallpaperInstaller {
  public:
    InstallResult installWallpaper(const std::string& path) override {
        const std::string picture = absolutePath(path);
        return setBackdrops([&](std::string_view) { return picture; });
    }

    // Each monitor's backdrops its own picture, found by the connector in the property's name; a
    // backdrop of a monitor by number (xfdesktop before 4.14), or of one not attached now, the strip's.
    InstallResult installWallpapers(const std::vector<MonitorPicture>& pictures) override {
        const auto strip = std::ranges::find_if(pictures, &MonitorPicture::strip);
        if (strip == pictures.end()) {
            return {InstallStatus::Failed, "no picture with the day strip among the monitors' pictures"};
        }
        return setBackdrops([&](std::string_view property) {
            const std::string_view monitor = backdropMonitor(property);
            const auto own = std::ranges::find_if(
                pictures, [&](const MonitorPicture& picture) { return picture.monitor.name == monitor; });
            return absolutePath((own == pictures.end() ? *strip : *own).path);
        });
    }
};

}  // namespace

std::unique_ptr<WallpaperInstaller> xfceInstaller() {
    return std::make_unique<XfceInstaller>();
}

}  // namespace rimok
