// SPDX-License-Identifier: MIT
// GNOME's primary on Wayland: Mutter's connectors mark the outputs, and only outputs it names.
#include <dbus/dbus.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "adapters/monitors/mutter_primary.h"

namespace rimok {
namespace {

std::string primaries(const Monitors& monitors) {
    std::string out;
    for (const Monitor& m : monitors) {
        out += (m.name.empty() ? "?" : m.name) + (m.primary ? "* " : " ");
    }
    return out;
}

TEST(MarkPrimary, OnlyOutputsMutterNames) {
    const Monitors outputs = {{"Meta-0", false, 0, 0, 1280, 1024, 1.0},
                              {"Meta-1", false, 1280, 0, 2560, 1600, 2.0},
                              {"", false, 3840, 0, 800, 600, 1.0}};
    const struct {
        const char* name;
        std::vector<std::string> primary;
        std::string marked;
    } cases[] = {
        {"one", {"Meta-1"}, "Meta-0 Meta-1* ? "},
        {"mirrored: the logical monitor's every connector", {"Meta-0", "Meta-1"}, "Meta-0* Meta-1* ? "},
        // A Mutter that is not this session's compositor names other connectors: no output is primary.
        {"none of ours", {"DP-1"}, "Meta-0 Meta-1 ? "},
        {"no answer", {}, "Meta-0 Meta-1 ? "},
        // An output the compositor left unnamed is never taken for an empty connector.
        {"an empty name", {""}, "Meta-0 Meta-1 ? "},
    };
    for (const auto& c : cases) {
        Monitors monitors = outputs;
        markPrimary(monitors, c.primary);
        EXPECT_EQ(primaries(monitors), c.marked) << c.name;
    }
}

TEST(MutterPrimary, NothingWithoutABus) {
    EXPECT_TRUE(mutterPrimaryConnectors("").empty());
    EXPECT_TRUE(mutterPrimaryConnectors("unix:path=/nonexistent/rimok-bus").empty());
}

// A runtime folder with a bus socket in it, as systemd's user session makes them.
class RuntimeFolder {
  public:
    RuntimeFolder() {
        char name[] = "/tmp/rimok-runtime, bus=XXXXXX";
        path_ = ::mkdtemp(name);
        socket_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string bus = path_ + "/bus";
        bus.copy(address.sun_path, sizeof address.sun_path - 1);
        bound_ = ::bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~RuntimeFolder() {
        ::close(socket_);
        ::unlink((path_ + "/bus").c_str());
        ::rmdir(path_.c_str());
    }
    const std::string& path() const { return path_; }
    bool bound() const { return bound_; }

  private:
    std::string path_;
    int socket_ = -1;
    bool bound_ = false;
};

// Without the variable the bus is found in the runtime folder, as GIO and libdbus find it, but only
// in a folder of ours closed to others; the address escapes what D-Bus addresses reserve.
TEST(SessionBusAddress, FromTheVariableElseFromAPrivateRuntimeFolder) {
    const RuntimeFolder runtime;
    ASSERT_TRUE(runtime.bound());
    EXPECT_EQ(sessionBusAddress("unix:path=/run/user/1000/bus", runtime.path()), "unix:path=/run/user/1000/bus");
    ASSERT_EQ(::chmod(runtime.path().c_str(), 0700), 0);
    // libdbus reads the address back to the socket's path, its comma, space and equals sign too.
    const std::string found = sessionBusAddress("", runtime.path());
    DBusAddressEntry** entries = nullptr;
    int count = 0;
    ASSERT_TRUE(dbus_parse_address(found.c_str(), &entries, &count, nullptr)) << found;
    ASSERT_EQ(count, 1) << found;
    EXPECT_STREQ(dbus_address_entry_get_method(entries[0]), "unix");
    EXPECT_EQ(std::string(dbus_address_entry_get_value(entries[0], "path")), runtime.path() + "/bus");
    dbus_address_entries_free(entries);
    ASSERT_EQ(::chmod(runtime.path().c_str(), 0755), 0);
    EXPECT_EQ(sessionBusAddress("", runtime.path()), "") << "a folder others may read";
    ASSERT_EQ(::chmod(runtime.path().c_str(), 0700), 0);
    EXPECT_EQ(sessionBusAddress("", "/nonexistent"), "");
    EXPECT_EQ(sessionBusAddress("", ""), "");
    if (::geteuid() == 0) {
        // Root may hand the socket to another user, who could then have planted it.
        ASSERT_EQ(::lchown((runtime.path() + "/bus").c_str(), 65534, 65534), 0);
        EXPECT_EQ(sessionBusAddress("", runtime.path()), "") << "another user's socket";
    }
}

}  // namespace
}  // namespace rimok
