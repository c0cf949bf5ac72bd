// SPDX-License-Identifier: MIT
#include "adapters/monitors/mutter_primary.h"

#include <dbus/dbus.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

namespace rimok {

namespace {

// A compositor that stops answering must not hold up a login's unattended run.
constexpr int kAnswerMs = 3000;

// GetCurrentState's reply: serial, monitors, logical monitors, properties.
constexpr const char* kStateSignature = "ua((ssss)a(siiddada{sv})a{sv})a(iiduba(ssss)a{sv})a{sv}";

struct ConnectionCloser {
    void operator()(DBusConnection* connection) const {
        dbus_connection_close(connection);
        dbus_connection_unref(connection);
    }
};
struct MessageUnref {
    void operator()(DBusMessage* message) const { dbus_message_unref(message); }
};
using Message = std::unique_ptr<DBusMessage, MessageUnref>;

// A private connection: the process's shared one (Qt's) is left as it is, and this one ends here.
std::unique_ptr<DBusConnection, ConnectionCloser> connect(const std::string& address) {
    DBusError error;
    dbus_error_init(&error);
    std::unique_ptr<DBusConnection, ConnectionCloser> connection(
        dbus_connection_open_private(address.c_str(), &error));
    if (connection) {
        dbus_connection_set_exit_on_disconnect(connection.get(), FALSE);
        if (!dbus_bus_register(connection.get(), &error)) {
            connection.reset();
        }
    }
    dbus_error_free(&error);
    return connection;
}

// The first string of each (ssss) in an a(ssss): the connectors.
void addConnectors(DBusMessageIter* array, std::vector<std::string>& connectors) {
    DBusMessageIter monitor;
    dbus_message_iter_recurse(array, &monitor);
    while (dbus_message_iter_get_arg_type(&monitor) == DBUS_TYPE_STRUCT) {
        DBusMessageIter field;
        dbus_message_iter_recurse(&monitor, &field);
        const char* connector = nullptr;
        dbus_message_iter_get_basic(&field, &connector);
        connectors.emplace_back(connector);
        dbus_message_iter_next(&monitor);
    }
}

std::vector<std::string> primaryOf(DBusMessage* reply) {
    std::vector<std::string> connectors;
    DBusMessageIter top;
    // The signature is checked whole first: every step below can then trust its type.
    if (!dbus_message_has_signature(reply, kStateSignature) || !dbus_message_iter_init(reply, &top)) {
        return connectors;
    }
    dbus_message_iter_next(&top);  // the serial
    dbus_message_iter_next(&top);  // the monitors
    DBusMessageIter logical;
    dbus_message_iter_recurse(&top, &logical);
    while (dbus_message_iter_get_arg_type(&logical) == DBUS_TYPE_STRUCT) {
        // (x, y, scale, transform, primary, monitors, properties)
        DBusMessageIter field;
        dbus_message_iter_recurse(&logical, &field);
        for (int skipped = 0; skipped < 4; ++skipped) {
            dbus_message_iter_next(&field);
        }
        dbus_bool_t primary = FALSE;
        dbus_message_iter_get_basic(&field, &primary);
        dbus_message_iter_next(&field);
        if (primary) {
            addConnectors(&field, connectors);
        }
        dbus_message_iter_next(&logical);
    }
    return connectors;
}

}  // namespace

std::vector<std::string> mutterPrimaryConnectors(std::string_view busAddress) {
    if (busAddress.empty()) {
        return {};
    }
    const auto connection = connect(std::string(busAddress));
    if (!connection) {
        return {};
    }
    const Message call(dbus_message_new_method_call("org.gnome.Mutter.DisplayConfig",
                                                    "/org/gnome/Mutter/DisplayConfig",
                                                    "org.gnome.Mutter.DisplayConfig", "GetCurrentState"));
    if (!call) {
        return {};
    }
    // A session without Mutter answers at once that no one has the name; nothing is started for it.
    dbus_message_set_auto_start(call.get(), FALSE);
    DBusError error;
    dbus_error_init(&error);
    const Message reply(
        dbus_connection_send_with_reply_and_block(connection.get(), call.get(), kAnswerMs, &error));
    dbus_error_free(&error);
    return reply ? primaryOf(reply.get()) : std::vector<std::string>{};
}

std::string sessionBusAddress(std::string_view variable, std::string_view runtimeDir) {
    if (!variable.empty() || runtimeDir.empty()) {
        return std::string(variable);
    }
    const std::string folder(runtimeDir);
    const std::string socket = folder + "/bus";
    struct stat folderStatus {};
    struct stat socketStatus {};
    if (::stat(folder.c_str(), &folderStatus) != 0 || !S_ISDIR(folderStatus.st_mode) ||
        folderStatus.st_uid != ::geteuid() || (folderStatus.st_mode & 077) != 0 ||
        ::lstat(socket.c_str(), &socketStatus) != 0 || !S_ISSOCK(socketStatus.st_mode) ||
        socketStatus.st_uid != ::geteuid()) {
        return {};
    }
    char* escaped = dbus_address_escape_value(socket.c_str());
    if (!escaped) {
        return {};
    }
    std::string address = std::string("unix:path=") + escaped;
    dbus_free(escaped);
    return address;
}

void markPrimary(Monitors& monitors, const std::vector<std::string>& primary) {
    for (Monitor& monitor : monitors) {
        monitor.primary = !monitor.name.empty() && std::ranges::find(primary, monitor.name) != primary.end();
    }
}

}  // namespace rimok
