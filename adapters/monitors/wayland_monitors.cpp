// SPDX-License-Identifier: MIT
#include "adapters/monitors/wayland_monitors.h"

#include <poll.h>
#include <wayland-client.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <list>
#include <memory>
#include <string>

#include "xdg-output-unstable-v1-client-protocol.h"

namespace rimok {

namespace {

// A compositor that stops answering must not hold up a login's unattended run.
constexpr std::chrono::milliseconds kAnswerTime{3000};

struct Output {
    wl_output* output = nullptr;
    zxdg_output_v1* xdgOutput = nullptr;
    std::string name;
    int modeWidth = 0;
    int modeHeight = 0;
    int transform = WL_OUTPUT_TRANSFORM_NORMAL;
    int integerScale = 1;
    int x = 0;
    int y = 0;
    bool logicalPlace = false;
    int logicalWidth = 0;
};

void forget(void* proxy) {
    if (proxy) {
        // Only our side's record: the connection ends right after, and asks the compositor nothing.
        wl_proxy_destroy(static_cast<wl_proxy*>(proxy));
    }
}

struct Registry {
    wl_registry* registry = nullptr;
    std::list<Output> outputs;  // a list: the listeners hold pointers into it
    zxdg_output_manager_v1* xdgManager = nullptr;

    Registry() = default;
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;
    ~Registry() {
        for (const Output& out : outputs) {
            forget(out.xdgOutput);
            forget(out.output);
        }
        forget(xdgManager);
        forget(registry);
    }
};

// wl_output's events. The mode flagged current is the one shown; the others are what it could show.
void onGeometry(void* data, wl_output*, std::int32_t x, std::int32_t y, std::int32_t, std::int32_t,
                std::int32_t, const char*, const char*, std::int32_t transform) {
    auto* out = static_cast<Output*>(data);
    if (!out->logicalPlace) {
        out->x = x;
        out->y = y;
    }
    out->transform = transform;
}
void onMode(void* data, wl_output*, std::uint32_t flags, std::int32_t width, std::int32_t height,
            std::int32_t) {
    if (flags & WL_OUTPUT_MODE_CURRENT) {
        auto* out = static_cast<Output*>(data);
        out->modeWidth = width;
        out->modeHeight = height;
    }
}
void onDone(void*, wl_output*) {}
void onScale(void* data, wl_output*, std::int32_t factor) {
    static_cast<Output*>(data)->integerScale = factor;
}
void onName(void* data, wl_output*, const char* name) {
    static_cast<Output*>(data)->name = name;
}
void onDescription(void*, wl_output*, const char*) {}
const wl_output_listener kOutputListener = {onGeometry, onMode, onDone, onScale, onName, onDescription};

void onLogicalPosition(void* data, zxdg_output_v1*, std::int32_t x, std::int32_t y) {
    auto* out = static_cast<Output*>(data);
    out->x = x;
    out->y = y;
    out->logicalPlace = true;
}
void onLogicalSize(void* data, zxdg_output_v1*, std::int32_t width, std::int32_t) {
    static_cast<Output*>(data)->logicalWidth = width;
}
void onXdgDone(void*, zxdg_output_v1*) {}
void onXdgName(void* data, zxdg_output_v1*, const char* name) {
    auto* out = static_cast<Output*>(data);
    if (out->name.empty()) {
        out->name = name;
    }
}
void onXdgDescription(void*, zxdg_output_v1*, const char*) {}
const zxdg_output_v1_listener kXdgOutputListener = {onLogicalPosition, onLogicalSize, onXdgDone, onXdgName,
                                                    onXdgDescription};

void onGlobal(void* data, wl_registry* registry, std::uint32_t id, const char* interface,
              std::uint32_t version) {
    auto* found = static_cast<Registry*>(data);
    if (std::strcmp(interface, wl_output_interface.name) == 0) {
        // Version 4 adds the connector's name; what a compositor lacks, it does not send.
        const auto bound = std::min<std::uint32_t>(version, 4);
        Output& out = found->outputs.emplace_back();
        out.output = static_cast<wl_output*>(wl_registry_bind(registry, id, &wl_output_interface, bound));
        wl_output_add_listener(out.output, &kOutputListener, &out);
    } else if (std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0) {
        found->xdgManager = static_cast<zxdg_output_manager_v1*>(wl_registry_bind(
            registry, id, &zxdg_output_manager_v1_interface, std::min<std::uint32_t>(version, 3)));
    }
}
void onGlobalRemove(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener kRegistryListener = {onGlobal, onGlobalRemove};

void onSynced(void* data, wl_callback*, std::uint32_t) {
    *static_cast<bool*>(data) = true;
}
const wl_callback_listener kSyncListener = {onSynced};

// wl_display_roundtrip, but giving up at `deadline`: every event the compositor sent before it
// answered the sync has been handled when this returns true.
bool roundtripBefore(wl_display* display, std::chrono::steady_clock::time_point deadline) {
    bool synced = false;
    const std::unique_ptr<wl_callback, void (*)(wl_callback*)> callback(wl_display_sync(display),
                                                                        wl_callback_destroy);
    wl_callback_add_listener(callback.get(), &kSyncListener, &synced);
    while (!synced) {
        while (wl_display_prepare_read(display) != 0) {
            if (wl_display_dispatch_pending(display) < 0) {
                return false;
            }
        }
        if (synced) {
            wl_display_cancel_read(display);
            break;
        }
        wl_display_flush(display);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd socket{wl_display_get_fd(display), POLLIN, 0};
        if (left.count() <= 0 || ::poll(&socket, 1, static_cast<int>(left.count())) <= 0) {
            wl_display_cancel_read(display);
            return false;
        }
        if (wl_display_read_events(display) < 0 || wl_display_dispatch_pending(display) < 0) {
            return false;
        }
    }
    return true;
}

struct DisplayCloser {
    void operator()(wl_display* display) const { wl_display_disconnect(display); }
};

Monitor monitorOf(const Output& out) {
    Monitor monitor;
    monitor.name = out.name;
    monitor.x = out.x;
    monitor.y = out.y;
    // The odd transforms turn the output a quarter: the mode's width runs down the monitor.
    const bool quarterTurn = out.transform % 2 == 1;
    monitor.width = quarterTurn ? out.modeHeight : out.modeWidth;
    monitor.height = quarterTurn ? out.modeWidth : out.modeHeight;
    // A layout in device pixels (Mutter without its scale-monitor-framebuffer feature) gives every
    // output a logical size equal to its mode: its clients then draw at wl_output's whole scale.
    if (out.logicalWidth > 0 && monitor.width > 0 && out.logicalWidth != monitor.width) {
        // Fractional scales come in steps of 1/120; the logical size is rounded to whole pixels.
        monitor.scale = std::round(120.0 * monitor.width / out.logicalWidth) / 120.0;
    } else {
        monitor.scale = std::max(1, out.integerScale);
    }
    return monitor;
}

}  // namespace

std::optional<Monitors> waylandMonitors(std::string_view display) {
    const std::string name(display);
    std::unique_ptr<wl_display, DisplayCloser> connection(
        wl_display_connect(name.empty() ? nullptr : name.c_str()));
    if (!connection) {
        return std::nullopt;
    }
    wl_display* d = connection.get();
    const auto deadline = std::chrono::steady_clock::now() + kAnswerTime;
    Registry found;
    found.registry = wl_display_get_registry(d);
    wl_registry_add_listener(found.registry, &kRegistryListener, &found);
    if (!roundtripBefore(d, deadline)) {
        return std::nullopt;
    }
    if (found.xdgManager) {
        for (Output& out : found.outputs) {
            out.xdgOutput = zxdg_output_manager_v1_get_xdg_output(found.xdgManager, out.output);
            zxdg_output_v1_add_listener(out.xdgOutput, &kXdgOutputListener, &out);
        }
    }
    // The outputs' own events, and xdg-output's, come before the answer to this one.
    if (!roundtripBefore(d, deadline)) {
        return std::nullopt;
    }
    Monitors monitors;
    for (const Output& out : found.outputs) {
        if (out.modeWidth > 0 && out.modeHeight > 0) {
            monitors.push_back(monitorOf(out));
        }
    }
    return monitors;
}

}  // namespace rimok
