// SPDX-License-Identifier: MIT
// XFCE: xfdesktop keeps one picture per screen, monitor and workspace in the xfconf channel
// xfce4-desktop; every one that exists gets ours. xfdesktop reloads a changed file of the same name.
#include "adapters/desktop/backdrop_properties.h"
#include "adapters/desktop/gio_bus.h"
#include "adapters/desktop/installers.h"
#include "adapters/desktop/picture_files.h"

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

class XfceInstaller : public WallpaperInstaller {
  public:
    InstallResult installWallpaper(const std::string& path) override {
        const std::string picture = absolutePath(path);
        BusReply all =
            callSessionBus(kService, kObject, kInterface, "GetAllProperties",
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
};

}  // namespace

std::unique_ptr<WallpaperInstaller> xfceInstaller() {
    return std::make_unique<XfceInstaller>();
}

}  // namespace rimok
