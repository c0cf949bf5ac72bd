// SPDX-License-Identifier: MIT
// desktop_tests is also the driver the end-to-end scripts call to install a picture the way the
// program does, in a session they set up:
//   desktop_tests --install PATH   prints the result, exits 0 when Applied, 1 otherwise
//   desktop_tests --detect         prints the desktop this environment selects
// Anything else runs the unit tests.
#include <gtest/gtest.h>

#include <cstring>
#include <iostream>

#include "adapters/desktop/desktop.h"

namespace {

const char* statusName(rimok::InstallStatus status) {
    switch (status) {
        case rimok::InstallStatus::Applied:
            return "Applied";
        case rimok::InstallStatus::NoDesktop:
            return "NoDesktop";
        case rimok::InstallStatus::Unsupported:
            return "Unsupported";
        case rimok::InstallStatus::Failed:
            return "Failed";
    }
    return "?";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--install") == 0) {
        const auto installer = rimok::installerForThisSession();
        const auto result = installer->installWallpaper(argv[2]);
        std::cout << statusName(result.status) << '\n';
        if (!result.reason.empty()) {
            std::cerr << result.reason << '\n';
        }
        return result.applied() ? 0 : 1;
    }
    if (argc == 2 && std::strcmp(argv[1], "--detect") == 0) {
        std::cout << rimok::desktopName(rimok::detectDesktop(rimok::environmentSnapshot())) << '\n';
        return 0;
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
