// SPDX-License-Identifier: MIT
// Fitting base pictures to a screen: milliseconds for the sizes met in practice, best of several runs.
// Usage: fit_bench

#include <chrono>
#include <cstdint>
#include <cstdio>

#include "core/maker/fit_to_screen.h"
#include "pattern_picture.h"

namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

int main() {
    struct Case {
        const char* name;
        int w, h, screenW, screenH;
    };
    // The 4K, 1080p and 8K pictures share their screen's 16:9 shape and scale by exactly 1/2, 2
    // and 1/3; the 3:2 photo and the 4:3 picture differ in shape from theirs.
    const Case cases[] = {
        {"24 MP photo (6000x4000) to 1920x1080", 6000, 4000, 1920, 1080},
        {"4K (3840x2160) to 1920x1080", 3840, 2160, 1920, 1080},
        {"1080p (1920x1080) to 3840x2160", 1920, 1080, 3840, 2160},
        {"4:3 (1600x1200) to 1920x1080", 1600, 1200, 1920, 1080},
        {"8K (7680x4320) to 2560x1440", 7680, 4320, 2560, 1440},
    };
    for (const Case& c : cases) {
        // Built once per case and outside the timed part, so that only FitToScreen is measured.
        const rimok::Picture picture = patternPicture(c.w, c.h);
        double bestMs = 1e300;
        for (int run = 0; run < 3; ++run) {
            const auto start = Clock::now();
            const rimok::Picture fitted = rimok::FitToScreen(picture, c.screenW, c.screenH);
            // The clock is read while fitted still exists, so freeing its pixels is not counted.
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            bestMs = ms < bestMs ? ms : bestMs;
            // A wrong width ends the whole benchmark with status 1 before this case's line is
            // printed.
            if (fitted.width != c.screenW) {
                return 1;
            }
        }
        std::printf("%-40s %8.1f ms\n", c.name, bestMs);
    }
    return 0;
}
