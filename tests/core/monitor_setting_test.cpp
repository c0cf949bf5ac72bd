// SPDX-License-Identifier: MIT
// MONITOR, the strip's monitor by its connector: in the file only once chosen.
#include <gtest/gtest.h>

#include <string>

#include "tests/core/settings_file_fixture.h"

namespace rimok {
namespace {

using faults::fileBytes;
using faults::writeFileBytes;

using MonitorKey = SettingsRun;

// Follows the connector name through saves and starts. An unset name adds no key, a chosen one
// becomes the file's last line, and a key already there outlives clearing, with an empty value.
// Values are read back after a new start, so they come from the file and not from memory.
TEST_F(MonitorKey, NeverChosenTheFileKeepsExactlyItsKeys) {
    startWithoutFile();
    ASSERT_EQ(save(), "saved");
    EXPECT_EQ(fileBytes(iniFile()).find("MONITOR"), std::string::npos);
    EXPECT_EQ(Settings.Monitor, Text());
}

TEST_F(MonitorKey, ChosenItIsWrittenAndReadBack) {
    startWithoutFile();
    Settings.Monitor = Text("HDMI-A-1");
    ASSERT_EQ(save(), "saved");
    const std::string file = fileBytes(iniPathOnDisk());
    const std::string tail = "\r\nMONITOR=HDMI-A-1\r\n";
    EXPECT_EQ(file.substr(file.size() - tail.size()), tail);
    start();
    EXPECT_EQ(Settings.Monitor, Text("HDMI-A-1"));
}

TEST_F(MonitorKey, OnceInTheFileItStaysWhenCleared) {
    writeFileBytes(iniFile(), "[RIMOK]\r\nMONITOR=DP-2\r\nPRNTPOS=0\r\n");
    start();
    EXPECT_EQ(Settings.Monitor, Text("DP-2"));
    // The same empty value as a name never chosen; the key stays because the file already holds
    // it.
    Settings.Monitor = Text();
    ASSERT_EQ(save(), "saved");
    EXPECT_NE(fileBytes(iniPathOnDisk()).find("\r\nMONITOR=\r\n"), std::string::npos);
    start();
    EXPECT_EQ(Settings.Monitor, Text());
}

}  // namespace
}  // namespace rimok
