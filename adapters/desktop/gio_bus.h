// SPDX-License-Identifier: MIT
#pragma once
// Calling a method on the session bus from this process (GIO), for the desktops that take their
// wallpaper over D-Bus. Only GIO's own files include this.

#include <gio/gio.h>

#include <memory>
#include <string>

namespace rimok {

struct VariantDeleter {
    void operator()(GVariant* value) const { g_variant_unref(value); }
};
using VariantPtr = std::unique_ptr<GVariant, VariantDeleter>;

struct BusReply {
    enum class Outcome { Replied, NoBus, Error };
    Outcome outcome = Outcome::Error;
    VariantPtr value;   // when Replied
    std::string error;  // otherwise
};

enum class StartService { No, Yes };

// `arguments` is a floating tuple, consumed. A desktop shell is never started by the call (one that is
// not up cannot show a wallpaper); a settings store may be.
BusReply callSessionBus(const char* service, const char* object, const char* interface, const char* method,
                        GVariant* arguments, const char* replyType, StartService start);

}  // namespace rimok
