// SPDX-License-Identifier: MIT
// Decoding and encoding 24-bit BMP pictures at 1080p and 8K: nanoseconds per pixel, best of several runs.
// Usage: bmp_bench [folder for the files, default the temporary folder]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "base/bmp.h"
#include "pattern_picture.h"

namespace {

using Clock = std::chrono::steady_clock;

// The best of `runs` timings, in nanoseconds per pixel.
double best(int runs, double pixels, const std::function<void()>& work) {
    double bestNs = 1e300;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        work();
        const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        bestNs = std::min(bestNs, ns);
    }
    return bestNs / pixels;
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder = argc > 1 ? argv[1] : std::filesystem::temp_directory_path();
    std::printf("%-12s %14s %14s %14s\n", "picture", "decode ns/px", "load ns/px", "save ns/px");
    for (auto [w, h] : {std::pair{1920, 1080}, std::pair{7680, 4320}}) {
        const int runs = w > 2000 ? 5 : 20;
        const rimok::Picture picture = patternPicture(w, h);
        const std::string path = (folder / ("rimok-bench-" + std::to_string(w) + ".bmp")).string();
        const double pixels = static_cast<double>(w) * h;
        // The save includes the atomic save's fsync of the file and its folder.
        const double save = best(runs, pixels, [&] { rimok::saveBmpFile(picture, path, path); });
        std::ifstream in(path, std::ios::binary);
        const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        volatile std::uint32_t sink = 0;
        const double decode = best(runs, pixels, [&] { sink = sink + rimok::decodeBmp(file).pixels[0]; });
        const double load =
            best(runs, pixels, [&] { sink = sink + rimok::loadBmpFile(path, path).pixels[0]; });
        if (rimok::decodeBmp(file).pixels != picture.pixels) {
            std::fprintf(stderr, "round trip differs at %dx%d\n", w, h);
            return 1;
        }
        std::printf("%-12s %14.3f %14.3f %14.3f\n", (std::to_string(w) + "x" + std::to_string(h)).c_str(),
                    decode, load, save);
        std::filesystem::remove(path);
    }
    return 0;
}
