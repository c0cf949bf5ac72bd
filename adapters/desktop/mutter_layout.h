// SPDX-License-Identifier: MIT
#pragma once
// How GNOME's compositor (Mutter) lays out its monitors on Wayland: the places its picture-options
// 'spanned' puts a picture's parts at. Only GIO's own files include this.

#include <gio/gio.h>

#include <optional>
#include <string>
#include <vector>

#include "adapters/desktop/result.h"
#include "adapters/desktop/spanned_picture.h"

namespace rimok {

struct MutterMonitor {
    std::string connector;
    // The logical monitor's corner in Mutter's layout.
    int x = 0;
    int y = 0;
    // Its size in the layout: the mode's own with the layout in device pixels, the mode divided by
    // the monitor's scale with the layout in logical pixels (scale-monitor-framebuffer).
    int layoutWidth = 0;
    int layoutHeight = 0;
    // The current mode, after the monitor's rotation.
    int width = 0;
    int height = 0;
};

// Out of the reply to org.gnome.Mutter.DisplayConfig.GetCurrentState. Nothing for a reply of
// another shape, a layout mode not known, or a monitor without a current mode.
std::optional<std::vector<MutterMonitor>> mutterLayoutOf(GVariant* state);

// Asked of the Mutter on the session bus.
Result<std::vector<MutterMonitor>> mutterLayout();

// Where each of `pictures` goes in one picture that Mutter spans over its layout. Mutter stretches
// a spanned picture over the whole layout, so a monitor shows its part pixel for pixel when the
// picture has as many pixels per layout pixel as the monitor has device pixels: the picture is made
// at the largest such ratio among the monitors, and a monitor of a smaller whole ratio gets its
// picture enlarged by that whole factor, which Mutter's sampling gives back pixel for pixel. Fails
// when the monitors are not the ones Mutter lays out.
Result<SpannedLayout> mutterPlaces(const std::vector<MutterMonitor>& layout,
                                   const std::vector<MonitorPicture>& pictures);

}  // namespace rimok
