// SPDX-License-Identifier: MIT
#include "adapters/desktop/gio_bus.h"

namespace rimok {

namespace {

// A shell busy starting up may take a while to run a script; longer means it hangs.
constexpr int kTimeoutMs = 20000;

}  // namespace

// Blocks the calling thread until the reply, an error or the timeout. Failures come back in the
// reply: NoBus when there is no connection at all, Error with the service and method in the text
// when the call itself fails.
BusReply callSessionBus(const char* service, const char* object, const char* interface, const char* method,
                        GVariant* arguments, const char* replyType, StartService start) {
    BusReply reply;
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        g_variant_unref(g_variant_ref_sink(arguments));
        reply.outcome = BusReply::Outcome::NoBus;
        reply.error = std::string("no session bus: ") + (error ? error->message : "");
        g_clear_error(&error);
        return reply;
    }
    // With a replyType given, GIO turns a reply of another type into an error, so the caller can
    // unpack the value by that type. A null replyType accepts any.
    GVariant* value = g_dbus_connection_call_sync(
        bus, service, object, interface, method, arguments, replyType ? G_VARIANT_TYPE(replyType) : nullptr,
        start == StartService::Yes ? G_DBUS_CALL_FLAGS_NONE : G_DBUS_CALL_FLAGS_NO_AUTO_START, kTimeoutMs,
        nullptr, &error);
    g_object_unref(bus);
    if (!value) {
        // The outcome is still Error here, its initial value.
        reply.error = std::string(service) + " " + method + ": " + (error ? error->message : "no reply");
        g_clear_error(&error);
        return reply;
    }
    reply.outcome = BusReply::Outcome::Replied;
    // The reply takes over the reference the call returned; VariantDeleter drops it.
    reply.value.reset(value);
    return reply;
}

}  // namespace rimok
