// SPDX-License-Identifier: MIT
#include "adapters/desktop/gio_settings.h"

#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gio.h>
#include <gio/gsettingsbackend.h>

#include <cstring>
#include <memory>

namespace rimok {

namespace {

// Writes string settings through GSettings and reports success only after reading them back.
// writeSettings first checks whatever would abort the process or lose the write silently: the
// session bus, the schema, its keys and the kind of store. Only then does it set the values, sync,
// and compare each one with what the store now holds. The deleters release the GLib objects on
// every return path.
struct GObjectDeleter {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectDeleter>;

struct SchemaDeleter {
    void operator()(GSettingsSchema* schema) const { g_settings_schema_unref(schema); }
};

// Takes ownership of the error and frees it, so the caller must not use the pointer afterwards.
// The message is copied first.
std::string takeMessage(GError* error) {
    std::string message = error ? error->message : "unknown error";
    g_clear_error(&error);
    return message;
}

InstallResult failed(std::string reason) {
    return {InstallStatus::Failed, std::move(reason)};
}

}  // namespace

// GLib returns null for a path that is not absolute, and that becomes the empty string.
std::string glibFileUri(const std::string& path) {
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    std::string out = uri ? uri : "";
    g_free(uri);
    return out;
}

InstallResult writeSettings(const std::string& schemaId, const std::vector<SettingsValue>& values) {
    GError* error = nullptr;
    GObjectPtr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error));
    if (!bus) {
        return {InstallStatus::NoDesktop, "no session bus: " + takeMessage(error)};
    }
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    // The lookup returns null for an unknown schema, whereas creating a GSettings for one by name
    // ends the process. TRUE also searches the parent sources.
    std::unique_ptr<GSettingsSchema, SchemaDeleter> schema(
        source ? g_settings_schema_source_lookup(source, schemaId.c_str(), TRUE) : nullptr);
    if (!schema) {
        return failed("the settings schema " + schemaId + " is not installed");
    }
    for (const auto& value : values) {
        // GLib aborts on a key the schema lacks, so all keys are checked before the first write.
        if (!g_settings_schema_has_key(schema.get(), value.key.c_str())) {
            return failed("the settings schema " + schemaId + " has no key " + value.key);
        }
    }
    // Without dconf GLib falls back to a store in memory that every write "succeeds" into.
    GSettingsBackend* backend = g_settings_backend_get_default();
    // The type name belongs to GLib's type system, not to the object, so it may still be used
    // after the unref below.
    const char* backendType = G_OBJECT_TYPE_NAME(backend);
    const bool volatileStore = std::strcmp(backendType, "GMemorySettingsBackend") == 0 ||
                               std::strcmp(backendType, "GNullSettingsBackend") == 0;
    g_object_unref(backend);
    if (volatileStore) {
        return failed(std::string("no settings store to write to (GSettings backend ") + backendType + ")");
    }

    // The null arguments choose the default backend, the one just examined, and the schema's own
    // path.
    GObjectPtr<GSettings> settings(g_settings_new_full(schema.get(), nullptr, nullptr));
    for (const auto& value : values) {
        if (!g_settings_set_string(settings.get(), value.key.c_str(), value.value.c_str())) {
            return failed(schemaId + " " + value.key + " is not writable");
        }
    }
    // Writes are handed to the backend asynchronously; without this wait the read below could run
    // before the store had answered.
    g_settings_sync();
    // A write the store refused is dropped again by the time sync returns, so reading back tells.
    for (const auto& value : values) {
        gchar* now = g_settings_get_string(settings.get(), value.key.c_str());
        // The comparison has to come before g_free, as now is a copy owned here.
        const bool same = now && value.value == now;
        g_free(now);
        if (!same) {
            return failed(schemaId + " " + value.key + " did not keep the new value");
        }
    }
    return {InstallStatus::Applied, {}};
}

}  // namespace rimok
