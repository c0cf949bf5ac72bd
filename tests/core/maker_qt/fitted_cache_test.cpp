// SPDX-License-Identifier: MIT
// The fitted picture kept between makes, with the real reader, fonts and canvas: the next make of a
// photo is served from the cache and gives the same bytes; a changed picture, an entry of another
// user, a link, a damaged entry or a folder open to others is never used; the folder and its files
// are private, and only a few entries stay.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "adapters/qt/qt_picture_reader.h"
#include "tests/support/canvas_support.h"
#include "core/maker/fitted_cache.h"
#include "core/maker/make_wallpaper.h"
#include "core/maker/monitor_pictures.h"
#include "core/ports/screen.h"
#include "core/settings/settings.h"
#include "core/state/world.h"

namespace rimok {
namespace {

namespace fs = std::filesystem;

std::string bytesOf(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class FittedCache : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::ensureGuiApplication();
        ASSERT_TRUE(dir_.isValid());
        ASSERT_EQ(::access("/usr/bin/convert", X_OK), 0) << "imagemagick is not installed";
        cacheHome_ = path("cache");
        base_ = path("photo.jpg");
        makePhoto(base_, 3);
    }
    void TearDown() override { testing::endWorld(); }

    std::string path(const std::string& name) const {
        return dir_.filePath(QString::fromStdString(name)).toStdString();
    }
    std::string folder() const { return cacheHome_ + "/rimok"; }

    void makePhoto(const std::string& at, int seed) {
        const std::string command = "convert -seed " + std::to_string(seed) +
                                    " -size 640x480 plasma:fractal -quality 90 " + at + " 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    // One make of the base, for a 320 x 200 screen, with the cache in `cacheHome` (none when empty);
    // the picture's bytes, and whether the cache served it.
    std::string make(const std::string& cacheHome, bool* served = nullptr) {
        testing::startWithoutWindow({1996, 1, 15}, path("RIMOK.INI"), screen_);
        MutableWorld().pictureReader = &reader_;
        MutableWorld().cacheHome = cacheHome;
        Settings.OrgPath = Text(base_);
        const int decodedBefore = decodes();
        MakeSizes sizes;
        MakePicture(path("out.bmp"), sizes);
        EXPECT_EQ(sizes.base, (PictureSize{640, 480}));
        if (served) {
            *served = decodes() == decodedBefore;
        }
        return bytesOf(path("out.bmp"));
    }

    // How often a picture was decoded, told by the reads of the base file (its access time cannot be
    // trusted on every mount): the reader stands in its own counting wrapper.
    int decodes() const { return reader_.decodes; }

    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        if (fs::exists(folder())) {
            for (const auto& entry : fs::directory_iterator(folder())) {
                names.push_back(entry.path().string());
            }
        }
        return names;
    }

    struct CountingReader : QtPictureReader {
        using QtPictureReader::decode;
        DecodedPicture decode(std::string_view file, const std::vector<PictureSize>& sizes) const override {
            ++decodes;
            return QtPictureReader::decode(file, sizes);
        }
        mutable int decodes = 0;
    };

    QTemporaryDir dir_;
    FixedScreen screen_{320, 200};
    CountingReader reader_;
    std::string cacheHome_;
    std::string base_;
};

TEST_F(FittedCache, TheNextMakeIsServedAndGivesTheSameBytes) {
    const std::string without = make("");
    bool served = true;
    const std::string first = make(cacheHome_, &served);
    EXPECT_FALSE(served);
    ASSERT_EQ(entries().size(), 1u);
    const std::string second = make(cacheHome_, &served);
    EXPECT_TRUE(served);
    EXPECT_EQ(first, without);
    EXPECT_EQ(second, without);
    // Another screen size is another entry.
    screen_ = FixedScreen(200, 200);
    make(cacheHome_, &served);
    EXPECT_FALSE(served);
    EXPECT_EQ(entries().size(), 2u);
}

// With several monitors the photo is decoded once for all of them, and each other monitor's picture
// is kept too: the next make decodes nothing, and every picture has the bytes of a make without the
// cache, whichever of them the cache holds.
TEST_F(FittedCache, EveryMonitorsPictureIsDecodedOnceAndServedNextTime) {
    // The strip's picture and the other monitors', and how often the photo was decoded for them.
    const auto makeAll = [&](const std::string& cacheHome, int* decoded) {
        testing::startWithoutWindow({1996, 1, 15}, path("RIMOK.INI"), screen_);
        MutableWorld().pictureReader = &reader_;
        MutableWorld().cacheHome = cacheHome;
        MutableWorld().dataHome = path("data");
        MutableWorld().monitors = {{"DP-1", true, 0, 0, 320, 200, 1.0},
                                   {"DP-2", false, 320, 0, 200, 200, 1.0},
                                   {"HDMI-1", false, 520, 0, 160, 90, 1.0}};
        Settings.OrgPath = Text(base_);
        const int decodedBefore = decodes();
        MakeSizes sizes;
        MakePicture(path("out.bmp"), sizes);
        const std::vector<MonitorPicture> pictures = MakeMonitorPictures(path("out.bmp"));
        *decoded = decodes() - decodedBefore;
        std::vector<std::string> made;
        for (const MonitorPicture& picture : pictures) {
            made.push_back(bytesOf(picture.path));
        }
        return made;
    };
    int decoded = 0;
    const std::vector<std::string> without = makeAll("", &decoded);
    ASSERT_EQ(without.size(), 3u);
    EXPECT_EQ(decoded, 1);
    EXPECT_EQ(makeAll(cacheHome_, &decoded), without);
    EXPECT_EQ(decoded, 1);
    EXPECT_EQ(entries().size(), 3u);  // the strip's and the two others'
    EXPECT_EQ(makeAll(cacheHome_, &decoded), without);
    EXPECT_EQ(decoded, 0);
    // One of the others' entries gone: they are decoded again, as without the cache.
    for (const std::string& entry : entries()) {
        if (bytesOf(entry).size() == 54 + 3 * 160 * 90) {
            fs::remove(entry);
        }
    }
    EXPECT_EQ(makeAll(cacheHome_, &decoded), without);
    EXPECT_EQ(decoded, 1);
    EXPECT_EQ(entries().size(), 3u);
    // The strip's entry gone: the strip is decoded, and the others come from that decode.
    for (const std::string& entry : entries()) {
        if (bytesOf(entry).size() == 54 + 3 * 320 * 200) {
            fs::remove(entry);
        }
    }
    EXPECT_EQ(makeAll(cacheHome_, &decoded), without);
    EXPECT_EQ(decoded, 1);
}

// Rewritten in place with another picture of the same size, its modification time set back: the
// change time and the bytes at its ends tell, and the new picture is made.
TEST_F(FittedCache, ABaseRewrittenInPlaceIsReadAgain) {
    make(cacheHome_);
    struct stat before {};
    ASSERT_EQ(::stat(base_.c_str(), &before), 0);
    std::string other;
    for (int seed = 4; other.size() != static_cast<std::size_t>(before.st_size); ++seed) {
        makePhoto(path("other.jpg"), seed);
        other = bytesOf(path("other.jpg"));
        // JPEGs of one size are rare: the other photo is cut or padded with an APP15 segment.
        if (other.size() < static_cast<std::size_t>(before.st_size) &&
            before.st_size - static_cast<off_t>(other.size()) >= 4) {
            const std::size_t pad = static_cast<std::size_t>(before.st_size) - other.size() - 4;
            if (pad <= 65533) {
                other.insert(2, std::string("\xFF\xEF", 2) + static_cast<char>((pad + 2) >> 8) +
                                    static_cast<char>((pad + 2) & 0xFF) + std::string(pad, '\0'));
            }
        }
        ASSERT_LT(seed, 40);
    }
    {
        std::fstream in(base_, std::ios::in | std::ios::out | std::ios::binary);
        in.write(other.data(), static_cast<std::streamsize>(other.size()));
    }
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, base_.c_str(), times, 0), 0);
    bool served = true;
    const std::string made = make(cacheHome_, &served);
    EXPECT_FALSE(served);
    EXPECT_EQ(made, make(""));
}

// An entry that is not the user's own whole file is never used: the picture is decoded, and comes
// out as without the cache.
TEST_F(FittedCache, EntriesOfOthersLinksAndDamagedOnesAreNotUsed) {
    const std::string without = make("");
    make(cacheHome_);
    ASSERT_EQ(entries().size(), 1u);
    const std::string entry = entries().front();
    const std::string good = bytesOf(entry);
    const auto restore = [&] {
        fs::remove(entry);
        std::ofstream(entry, std::ios::binary) << good;
        ::chmod(entry.c_str(), 0600);
    };
    struct Planted {
        const char* what;
        std::function<void()> plant;
    };
    const Planted cases[] = {
        {"another user's", [&] { ASSERT_EQ(::chown(entry.c_str(), 65534, 65534), 0); }},
        {"open to others", [&] { ::chmod(entry.c_str(), 0644); }},
        {"a link", [&] {
             fs::rename(entry, path("elsewhere.bmp"));
             fs::create_symlink(path("elsewhere.bmp"), entry);
         }},
        {"a second name", [&] { fs::create_hard_link(entry, path("second-name.bmp")); }},
        {"cut short", [&] { fs::resize_file(entry, good.size() / 2); }},
        {"a header of another size", [&] {
             std::fstream f(entry, std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(18);
             f.put('\x41');
         }},
    };
    for (const Planted& c : cases) {
        // Only root can leave a file of another user's here (an ordinary build machine skips it).
        if (std::string_view(c.what) == "another user's" && ::geteuid() != 0) {
            continue;
        }
        restore();
        bool served = false;
        make(cacheHome_, &served);
        ASSERT_TRUE(served) << "the sound entry serves";
        c.plant();
        EXPECT_EQ(make(cacheHome_, &served), without) << c.what;
        EXPECT_FALSE(served) << c.what;
        fs::remove(path("second-name.bmp"));
    }
}

TEST_F(FittedCache, TheFolderAndItsFilesArePrivate) {
    const mode_t mask = ::umask(0);
    make(cacheHome_);
    ::umask(mask);
    struct stat status {};
    ASSERT_EQ(::stat(folder().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    ASSERT_EQ(entries().size(), 1u);
    ASSERT_EQ(::stat(entries().front().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    // A folder others can open is not used, and nothing is written into it.
    fs::remove_all(folder());
    fs::create_directories(folder());
    ::chmod(folder().c_str(), 0755);
    bool served = true;
    make(cacheHome_, &served);
    make(cacheHome_, &served);
    EXPECT_FALSE(served);
    EXPECT_TRUE(entries().empty());
    // Nor is one of another user (which only root can leave here).
    if (::geteuid() == 0) {
        ::chmod(folder().c_str(), 0700);
        ASSERT_EQ(::chown(folder().c_str(), 65534, 65534), 0);
        make(cacheHome_, &served);
        EXPECT_TRUE(entries().empty());
    }
}

TEST_F(FittedCache, OnlyTheLastFewPicturesAreKept) {
    for (int i = 0; i < static_cast<int>(kMaxFittedEntries) + 2; ++i) {
        base_ = path("photo-" + std::to_string(i) + ".jpg");
        makePhoto(base_, 10 + i);
        make(cacheHome_);
    }
    EXPECT_EQ(entries().size(), kMaxFittedEntries);
    // The last one made is among them; the first is gone.
    bool served = false;
    make(cacheHome_, &served);
    EXPECT_TRUE(served);
    base_ = path("photo-0.jpg");
    make(cacheHome_, &served);
    EXPECT_FALSE(served);
}

}  // namespace
}  // namespace rimok
