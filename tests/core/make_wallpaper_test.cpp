// SPDX-License-Identifier: MIT
#include "core/maker/make_wallpaper.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

#include "base/bmp.h"
#include "base/error.h"
#include "base/file_descriptor.h"
#include "base/file_identity.h"
#include "base/messages.h"
#include "core/ports/canvas.h"
#include "core/ports/installer.h"
#include "core/ports/picture_reader.h"
#include "core/ports/screen.h"
#include "core/settings/settings.h"
#include "core/settings/settings_file.h"
#include "core/state/world.h"
#include "tests/support/bmp_test_support.h"

namespace rimok {
namespace {

// Builders, scratch folders and the fault-meeting child process.
using namespace rimok::testing;

// Records what the maker asks of the surface. Text out inverts the pixel at its corner, so that
// drawing over an earlier strip would show in the saved file.
class CornerMarkingCanvas : public Canvas {
  public:
    CornerMarkingCanvas(std::vector<std::string>& calls, Picture& picture)
        : calls_(calls), picture_(picture) {}
    void setTransparentBackground() override { calls_.push_back("transparent"); }
    void setFontName(const Text& name) override { calls_.push_back("name " + name.bytes()); }
    void setFontSize(std::int16_t points) override { calls_.push_back("size " + std::to_string(points)); }
    void setFontStyle(std::uint8_t bits) override { calls_.push_back("style " + std::to_string(bits)); }
    void setFontColor(Colour colour) override { calls_.push_back("colour " + std::to_string(colour)); }
    int textWidth(const Text& text) override { return 8 * static_cast<int>(text.size()); }
    int textHeight(const Text&) override { return 16; }
    void textOut(int x, int y, const Text& text) override {
        calls_.push_back("text " + text.bytes());
        x -= picture_.left;
        y -= picture_.top;
        if (x >= 0 && y >= 0 && x < picture_.width && y < picture_.height) {
            picture_.at(x, y) ^= 0x00FFFFFF;
        }
    }
    void ringOut(int, int, const Text& text) override { calls_.push_back("ring " + text.bytes()); }

  private:
    std::vector<std::string>& calls_;
    Picture& picture_;
};

class RecordingInstaller : public WallpaperInstaller {
  public:
    InstallResult installWallpaper(const std::string& path) override {
        paths.push_back(path);
        if (whenInstalling) {
            whenInstalling();
        }
        return {status, status == InstallStatus::Applied ? "" : "refused by the test"};
    }
    std::vector<std::string> paths;
    InstallStatus status = InstallStatus::Applied;
    std::function<void()> whenInstalling;
};

std::string base24(std::int32_t w, std::int32_t h) {
    BmpFile f;
    f.width = w;
    f.height = h;
    std::vector<std::vector<std::uint32_t>> rows(static_cast<std::size_t>(h));
    for (std::int32_t y = 0; y < h; ++y) {
        for (std::int32_t x = 0; x < w; ++x) {
            rows[static_cast<std::size_t>(y)].push_back(static_cast<std::uint32_t>(x * 40 + y * 3) << 8 |
                                                        0x400000);
        }
    }
    f.pixels = packRows(24, rows);
    return f.build();
}

class Maker : public ::testing::Test {
  protected:
    void SetUp() override {
        World world;
        world.screen = &screen;
        world.installer = &installer;
        world.iniOverride = dir / "RIMOK.INI";
        world.canvasFor = [this](Picture& picture) {
            return std::make_unique<CornerMarkingCanvas>(calls, picture);
        };
        StartUp(std::move(world));
        InitDefaults();
        Settings.FntName = "Arial";
        Settings.FntSize = 14;
        Settings.FntStyl = fsBold | fsItalic;
    }

    // Sets OrgPath to `name` in the scratch folder, writing `bytes` there unless told not to.
    std::string useBase(const std::string& name, const std::optional<std::string>& bytes) {
        const std::string path = dir / name;
        if (bytes) {
            writeFileBytes(path, *bytes);
        }
        Settings.OrgPath = Text(path);
        return path;
    }

    ScratchFolder dir;
    FixedScreen screen{64, 48};
    RecordingInstaller installer;
    std::vector<std::string> calls;
};

struct FailureCase {
    const char* name;
    const char* base;                  // in the scratch folder; empty: OrgPath stays empty
    std::optional<std::string> bytes;  // the file's content; none: no file (a folder when the name ends in /)
    const char* pattern;
    bool namesThePath;  // the message names OrgPath; else it takes `argument`
    const char* argument;
    friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

class MakerFails : public Maker, public ::testing::WithParamInterface<FailureCase> {};

// Every failure before the save leaves no picture behind and the desktop untouched.
TEST_P(MakerFails, BeforeAnythingIsWritten) {
    const FailureCase& c = GetParam();
    std::string shown;
    if (*c.base != '\0') {
        shown = useBase(c.base, c.bytes);
        if (shown.back() == '/') {
            std::filesystem::create_directory(shown);
            shown.pop_back();
            Settings.OrgPath = Text(shown);
        }
    }
    const std::string expected = formatMessage(c.pattern, c.namesThePath ? shown : c.argument);
    EXPECT_EQ(messageOf(MakeWallpaper), expected);
    EXPECT_EQ(namesIn(dir.path()).count("RIMOK00.BMP"), 0u);
    EXPECT_EQ(namesIn(dir.path()).count("RIMOK.INI"), 0u);
    EXPECT_TRUE(installer.paths.empty());
}

// The screen's size: used as it is.
const std::string kBmp = base24(64, 48);

INSTANTIATE_TEST_SUITE_P(
    EveryMessage, MakerFails,
    ::testing::Values(
        FailureCase{"EmptyOrgPath", "", std::nullopt, msg::kUnknownExtension, false, ""},
        FailureCase{"FourCharacterExtension", "SEA.TEXT", kBmp, msg::kUnknownExtension, false, ""},
        FailureCase{"LongerExtension", "SEA.BITMAP", kBmp, msg::kUnknownExtension, false, ""},
        FailureCase{"JpegWithoutAPictureReader", "sea.jpeg", kBmp, msg::kUnknownExtension, false, "JPEG"},
        FailureCase{"OtherExtensionUpperCased", "sea.png", kBmp, msg::kUnknownExtension, false, "PNG"},
        FailureCase{"NoExtension", "SEA", kBmp, msg::kUnknownExtension, false, ""},
        FailureCase{"IconInLowerCase", "sea.ico", "icon bytes", msg::kNotABitmap, false, ""},
        FailureCase{"Metafile", "SEA.WMF", "metafile bytes", msg::kNotABitmap, false, ""},
        FailureCase{"MissingIcon", "gone.ico", std::nullopt, msg::kCannotOpen, true, ""},
        FailureCase{"MissingBitmap", "gone.bmp", std::nullopt, msg::kCannotOpen, true, ""},
        FailureCase{"FolderNamedLikeABitmap", "folder.bmp/", std::nullopt, msg::kCannotOpen, true, ""},
        FailureCase{"NotABitmapInside", "bad.bmp", "BM but nothing more", msg::kInvalidBitmap, false, ""},
        FailureCase{"V5HeaderMasksOverlap", "v5.Bmp",
                    [] {
                        BmpFile f;
                        f.headerSize = 124;
                        f.depth = 32;
                        f.compression = 3;
                        f.masks = {0xFF0000, 0xFFFF00, 0xFF};
                        f.pixels = packRows(32, {{0}});
                        return f.build();
                    }(),
                    msg::kInvalidBitmap, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Maker, OutputFolderNotWritable) {
    const std::string locked = dir / "locked";
    std::filesystem::create_directory(locked);
    useBase("locked/SEA.BMP", kBmp);
    ::chmod(locked.c_str(), 0555);
    // As an ordinary user: root writes into a read-only folder regardless.
    const std::string outcome = faults::runAsUnprivileged(
        [&] { return messageOf(MakeWallpaper) + "|" + std::to_string(installer.paths.size()); });
    EXPECT_EQ(outcome, formatMessage(msg::kCannotCreate, locked + "/RIMOK00.BMP") + "|0");
    EXPECT_EQ(namesIn(locked), std::set<std::string>{"SEA.BMP"});
}

TEST_F(Maker, WithoutAStripSavesTheBasePictureAndInstallsIt) {
    useBase("sea.bmp", kBmp);
    Settings.PrntPos = 4;  // only a hand-edited settings file holds this
    MakeWallpaper();
    EXPECT_EQ(calls, (std::vector<std::string>{"transparent", "name Arial", "size 14", "style 3"}));
    EXPECT_EQ(loadBmpFile(dir / "RIMOK00.BMP", "").pixels, decodeBmp(kBmp).pixels);
    EXPECT_EQ(installer.paths, std::vector<std::string>{dir / "RIMOK00.BMP"});
}

// The picture is saved before it is installed, and the settings file is written last, with today's
// date; the date read at start stays as it was, so a later activation still compares with it.
TEST_F(Maker, SavesThenInstallsThenWritesTheSettingsFile) {
    writeFileBytes(dir / "RIMOK.INI", "[RIMOK]\r\nMAKDATE=96/01/14\r\n");
    LoadSettings();
    useBase("SEA.BMP", kBmp);
    Settings.FntName = "Arial";
    Settings.FntSize = 14;
    Settings.FntStyl = fsBold | fsItalic;
    std::string pictureAtInstall;
    std::string settingsAtInstall;
    installer.whenInstalling = [&] {
        pictureAtInstall = fileBytes(dir / "RIMOK00.BMP");
        settingsAtInstall = fileBytes(dir / "RIMOK.INI");
    };
    MakeWallpaper();
    EXPECT_EQ(pictureAtInstall.substr(0, 2), "BM");
    EXPECT_EQ(pictureAtInstall, fileBytes(dir / "RIMOK00.BMP"));
    EXPECT_EQ(settingsAtInstall, "[RIMOK]\r\nMAKDATE=96/01/14\r\n");
    EXPECT_NE(fileBytes(dir / "RIMOK.INI").find("\r\nMAKDATE=96/01/15\r\n"), std::string::npos);
    EXPECT_EQ(Settings.LastMakDate, Text("96/01/14"));
    // The surface is prepared before the first day is coloured and drawn.
    ASSERT_GE(calls.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 6),
              (std::vector<std::string>{"transparent", "name Arial", "size 14", "style 3",
                                        "colour " + std::to_string(Settings.HolDayC), "text 1"}));
}

// A desktop that did not take the picture is reported only after the settings file has recorded the
// date, so that the unattended run does not try again and again the same day.
TEST_F(Maker, AnInstallerThatFailsIsReportedAfterTheSave) {
    useBase("SEA.BMP", kBmp);
    installer.status = InstallStatus::Unsupported;
    EXPECT_EQ(messageOf(MakeWallpaper), formatMessage(msg::kCannotInstall, dir / "RIMOK00.BMP"));
    EXPECT_EQ(loadBmpFile(dir / "RIMOK00.BMP", "").pixels, decodeBmp(kBmp).pixels);
    EXPECT_NE(fileBytes(dir / "RIMOK.INI").find("\r\nMAKDATE=96/01/15\r\n"), std::string::npos);
}

// A settings file that cannot be written fails the run after the wallpaper is saved and installed.
TEST_F(Maker, SettingsFileThatCannotBeWrittenFailsAfterTheInstall) {
    std::filesystem::create_directory(dir / "RIMOK.INI");
    useBase("SEA.BMP", kBmp);
    EXPECT_EQ(messageOf(MakeWallpaper), formatMessage(msg::kCannotWriteIni, dir / "RIMOK.INI"));
    EXPECT_EQ(loadBmpFile(dir / "RIMOK00.BMP", "").pixels, decodeBmp(kBmp).pixels);
    EXPECT_EQ(installer.paths, std::vector<std::string>{dir / "RIMOK00.BMP"});
}

// Each run starts from a fresh load of the base picture, never from the last run's drawing.
TEST_F(Maker, MakingTwiceGivesTheSameFile) {
    useBase("SEA.BMP", base24(80, 60));
    MakeWallpaper();
    const std::string first = fileBytes(dir / "RIMOK00.BMP");
    MakeWallpaper();
    EXPECT_EQ(fileBytes(dir / "RIMOK00.BMP"), first);
    EXPECT_EQ(installer.paths.size(), 2u);
}

// A base picture whose output would be its own file: RIMOK00.BMP itself, or RIMOK00.BMP a link or a
// hard link to the base. Each make refuses before anything is written, on the copying way (a picture of
// the screen's size) and the decoding way alike; the base stays as it was and nothing is installed.
enum class OwnOutput { ItselfQuick, ItselfDecoded, SymbolicLink, HardLink };

class MakerOverItsBase : public Maker, public ::testing::WithParamInterface<OwnOutput> {};

TEST_P(MakerOverItsBase, RefusesBeforeAnythingIsWritten) {
    const std::string bytes = GetParam() == OwnOutput::ItselfDecoded ? base24(80, 60) : kBmp;
    std::string base;
    switch (GetParam()) {
        case OwnOutput::ItselfQuick:
        case OwnOutput::ItselfDecoded:
            base = useBase("RIMOK00.BMP", bytes);
            break;
        case OwnOutput::SymbolicLink:
            base = useBase("photo.bmp", bytes);
            ASSERT_EQ(::symlink("photo.bmp", (dir / "RIMOK00.BMP").c_str()), 0);
            break;
        case OwnOutput::HardLink:
            base = useBase("photo.bmp", bytes);
            ASSERT_EQ(::link(base.c_str(), (dir / "RIMOK00.BMP").c_str()), 0);
            break;
    }
    const std::set<std::string> names = namesIn(dir.path());
    EXPECT_EQ(messageOf(MakeWallpaper), formatMessage(msg::kBaseIsOutput, base));
    MakeSizes sizes;
    EXPECT_EQ(messageOf([&] { MakePicture(std::nullopt, sizes); }), formatMessage(msg::kBaseIsOutput, base));
    EXPECT_EQ(messageOf([&] { MakePicture(base, sizes); }), formatMessage(msg::kBaseIsOutput, base));
    EXPECT_EQ(messageOf([&] { RefuseBaseThatIsItsOutput(Text(base)); }),
              formatMessage(msg::kBaseIsOutput, base));
    EXPECT_EQ(fileBytes(base), bytes);
    EXPECT_EQ(namesIn(dir.path()), names);
    EXPECT_TRUE(installer.paths.empty());
}

std::string NameOf(const ::testing::TestParamInfo<OwnOutput>& info) {
    switch (info.param) {
        case OwnOutput::ItselfQuick:
            return "ItselfQuick";
        case OwnOutput::ItselfDecoded:
            return "ItselfDecoded";
        case OwnOutput::SymbolicLink:
            return "SymbolicLink";
        case OwnOutput::HardLink:
            return "HardLink";
    }
    return "";
}

INSTANTIATE_TEST_SUITE_P(Ways, MakerOverItsBase,
                         ::testing::Values(OwnOutput::ItselfQuick, OwnOutput::ItselfDecoded,
                                           OwnOutput::SymbolicLink, OwnOutput::HardLink),
                         NameOf);

// A base picture of the same name elsewhere, or a copy of it beside it, is no reason to refuse.
TEST_F(Maker, ACopyOfTheBaseIsNoOwnOutput) {
    const std::string base = useBase("photo.bmp", kBmp);
    writeFileBytes(dir / "RIMOK00.BMP", kBmp);
    RefuseBaseThatIsItsOutput(Text(base));
    MakeWallpaper();
    EXPECT_EQ(fileBytes(base), kBmp);
    EXPECT_EQ(installer.paths, std::vector<std::string>{dir / "RIMOK00.BMP"});
}

// Another program rewrites the base picture in place, again and again, between two pictures of one
// size (a red and a blue one) while pictures are made from it: every picture saved is made from one of
// them whole, never from the two; a make that never finds the file at rest is refused. Both ways are
// tried: the copying one (the screen's size) and the decoding one (fitted to the screen).
class MakerWhileRewritten : public Maker, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(MakerWhileRewritten, NeverSavesAMixedPicture) {
    const int w = GetParam().first;
    const int h = GetParam().second;
    const auto plain = [&](std::uint32_t colour) {
        BmpFile f;
        f.width = w;
        f.height = h;
        f.pixels = packRows(24, std::vector<std::vector<std::uint32_t>>(
                                    static_cast<std::size_t>(h), std::vector<std::uint32_t>(w, colour)));
        return f.build();
    };
    constexpr std::uint32_t kRed = 0xFF0000, kBlue = 0x0000FF;
    const std::string red = plain(kRed), blue = plain(kBlue);
    const std::string base = useBase("photo.bmp", red);
    Settings.PrntPos = 4;  // no strip: every pixel saved is the base picture's

    // Each rewrite takes about 20 ms, in ten pieces; then the file rests for 40 ms. A rewrite that
    // stops for longer than a tick of the file clock between two pieces leaves a file that no reader
    // can tell from a finished one; on a busy machine the rewriter may be held up so, and it says so.
    std::atomic<bool> stop = false;
    std::atomic<bool> heldUpMidway = false;
    std::jthread rewriter([&] {
        const FileDescriptor fd(::open(base.c_str(), O_WRONLY));
        const std::size_t piece = red.size() / 10 + 1;
        for (int round = 0; !stop; ++round) {
            const std::string& now = round % 2 ? red : blue;
            // The file changes somewhere between the clock read before a piece's write and the one
            // after it: the rest between two pieces is at most from before the one to after the next.
            // (Measured after the writes alone, a thread held up just after a write would hide it.)
            auto beforeLast = std::chrono::steady_clock::now();
            for (std::size_t at = 0; at < now.size(); at += piece) {
                const std::size_t n = std::min(piece, now.size() - at);
                const auto before = std::chrono::steady_clock::now();
                if (::pwrite(fd.get(), now.data() + at, n, static_cast<off_t>(at)) !=
                    static_cast<ssize_t>(n)) {
                    return;
                }
                const auto written = std::chrono::steady_clock::now();
                if (at > 0 && written - beforeLast >= std::chrono::nanoseconds(kFileClockTickNs) / 2) {
                    heldUpMidway = true;
                }
                beforeLast = before;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
        }
    });
    int mixed = 0, made = 0;
    for (int run = 0; run < 40; ++run) {
        MakeSizes sizes;
        try {
            MakePicture(dir / "out.bmp", sizes);
        } catch (const RimokError& refused) {
            EXPECT_EQ(std::string(refused.what()), formatMessage(msg::kCannotOpen, base));
            continue;
        }
        ++made;
        const Picture out = loadBmpFile(dir / "out.bmp", "");
        const auto count = [&](std::uint32_t colour) {
            return std::count(out.pixels.begin(), out.pixels.end(), 0xFF000000u | colour);
        };
        mixed += count(kRed) != static_cast<long>(out.pixels.size()) &&
                 count(kBlue) != static_cast<long>(out.pixels.size());
    }
    stop = true;
    rewriter.join();
    if (heldUpMidway) {
        std::printf("the rewriter was held up in the middle of a rewrite: %d of %d pictures mixed\n", mixed,
                    made);
    } else {
        EXPECT_EQ(mixed, 0) << "of " << made << " pictures made";
    }
    EXPECT_GT(made, 0) << "the file at rest is used";
}

// File times tell a rewrite only against the clock; a picture whose times lie ahead of it (from a
// camera whose clock ran ahead) or just now is made all the same.
TEST_F(Maker, BasePicturesOfAnyTimeAreMade) {
    const std::string base = useBase("photo.bmp", kBmp);
    const timespec times[2] = {{std::time(nullptr) + 86400 * 365, 0}, {std::time(nullptr) + 86400 * 365, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, base.c_str(), times, 0), 0);
    MakeWallpaper();
    writeFileBytes(base, base24(80, 60));  // just now, and of another size: the decoding way
    MakeWallpaper();
    EXPECT_EQ(installer.paths.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Ways, MakerWhileRewritten, ::testing::Values(std::pair{64, 48}, std::pair{640, 480}),
                         [](const auto& info) { return info.param.first == 64 ? "Copied" : "Decoded"; });

TEST_F(Maker, MakePictureSavesWhereToldAndInstallsNothing) {
    useBase("SEA.BMP", kBmp);
    Settings.PrntPos = 4;
    MakeSizes sizes;
    MakePicture(dir / "out.bmp", sizes);
    EXPECT_EQ(loadBmpFile(dir / "out.bmp", "").pixels, decodeBmp(kBmp).pixels);
    EXPECT_FALSE(std::filesystem::exists(dir / "RIMOK00.BMP"));
    EXPECT_TRUE(installer.paths.empty());
}

// Stands for the library's decoders, which the Qt tests try for real: a file whose bytes are "ok WxH"
// decodes to a grey picture of that size; any other is refused as the real reader refuses. "ok WxH
// half" gives half that size for every size asked for, as a reader that can only reduce it, and
// "profile" gives it a colour profile, whose conversion is recorded.
class FakePictureReader : public PictureReader {
  public:
    std::string version() const override { return "fake 1"; }
    std::vector<Text> extensions() const override { return {Text("PNG"), Text("JPEG")}; }
    using PictureReader::decode;
    DecodedPicture decode(std::string_view file, const std::vector<PictureSize>& sizes) const override {
        int w = 0, h = 0;
        const std::string text(file);
        if (std::sscanf(text.c_str(), "ok %dx%d", &w, &h) != 2) {
            fail(msg::kInvalidBitmap);
        }
        covers.insert(covers.end(), sizes.begin(), sizes.end());
        DecodedPicture decoded;
        decoded.width = w;
        decoded.height = h;
        const int scale = text.find("half") != std::string::npos ? 2 : 1;
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            Picture& picture = decoded.pictures.emplace_back();
            picture.width = w / scale;
            picture.height = h / scale;
            picture.pixels.assign(static_cast<std::size_t>(w / scale) * (h / scale), 0xFF404040u);
        }
        if (text.find("profile") != std::string::npos) {
            decoded.colourProfile = "a profile";
        }
        return decoded;
    }
    std::string convertToSrgb(Picture& picture, std::string_view profile) const override {
        converted.push_back({picture.width, picture.height});
        EXPECT_EQ(profile, "a profile");
        return "cannot apply it";
    }
    mutable std::vector<PictureSize> covers;
    mutable std::vector<PictureSize> converted;
};

class MakerWithReader : public Maker {
  protected:
    void SetUp() override {
        Maker::SetUp();
        MutableWorld().pictureReader = &reader;
    }
    FakePictureReader reader;
};

TEST_F(MakerWithReader, TheReadersExtensionsGoToItInAnyLetterCase) {
    for (const char* name : {"a.png", "b.PNG", "c.Jpeg", "d.JPEG"}) {
        useBase(name, "ok 64x48");
        MakeWallpaper();
        EXPECT_EQ(loadBmpFile(dir / "RIMOK00.BMP", "").width, 64) << name;
    }
    EXPECT_EQ(ReadablePictureExtensions(), (std::vector<Text>{Text("BMP"), Text("PNG"), Text("JPEG")}));
    useBase("e.jpg", "ok 64x48");  // not among this reader's
    EXPECT_EQ(messageOf(MakeWallpaper), formatMessage(msg::kUnknownExtension, "JPG"));
    useBase("f.png", std::nullopt);
    EXPECT_EQ(messageOf(MakeWallpaper), formatMessage(msg::kCannotOpen, dir / "f.png"));
}

// A refused picture changes nothing on disk: the last wallpaper and the settings file stay byte for
// byte, and the desktop is not asked.
TEST_F(MakerWithReader, ARefusedPictureLeavesTheOldFilesAsTheyWere) {
    useBase("good.png", "ok 64x48");
    MakeWallpaper();
    const std::string wallpaper = fileBytes(dir / "RIMOK00.BMP");
    const std::string settings = fileBytes(dir / "RIMOK.INI");
    installer.paths.clear();
    useBase("bad.png", "a text file renamed");
    EXPECT_EQ(messageOf(MakeWallpaper), msg::kInvalidBitmap);
    EXPECT_EQ(fileBytes(dir / "RIMOK00.BMP"), wallpaper);
    EXPECT_EQ(fileBytes(dir / "RIMOK.INI"), settings);
    EXPECT_TRUE(installer.paths.empty());
}

// A picture of another size is made the screen's size before the strip is drawn, so that the days
// land where the screen shows them; the test's canvas marks each day's corner.
TEST_F(MakerWithReader, APictureOfAnotherSizeIsFittedBeforeTheStrip) {
    Settings.PrntPos = ppRight;
    Settings.XSpace = 10;
    Settings.YSpace = 2;
    useBase("small.png", "ok 32x24");
    MakeSizes sizes;
    MakePicture(std::nullopt, sizes);
    const Picture made = loadBmpFile(dir / "RIMOK00.BMP", "");
    ASSERT_EQ(made.width, 64);
    ASSERT_EQ(made.height, 48);
    EXPECT_EQ(sizes.base, (PictureSize{32, 24}));
    EXPECT_EQ(sizes.screen, (PictureSize{64, 48}));
    EXPECT_EQ(sizes.made, (PictureSize{64, 48}));
    // Day 1 at x = 64 - 16/2 - 10 = 46, y = 2: the fitted grey inverted there.
    EXPECT_EQ(made.at(46, 2), 0xFFBFBFBFu);
    EXPECT_EQ(made.at(45, 2), 0xFF404040u);
}

// The reader is told the screen's size, and may decode fewer pixels that still cover it: the base
// picture's size stays the file's. A profile is applied once, to the fitted picture; one that cannot
// be applied leaves the picture made, the reason on stderr.
TEST_F(MakerWithReader, TheReaderDecodesForTheScreenAndColoursComeAfterTheFitting) {
    useBase("photo.jpeg", "ok 256x192 half profile");
    MakeSizes sizes;
    ::testing::internal::CaptureStderr();
    MakePicture(dir / "out.bmp", sizes);
    const std::string stderrText = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(reader.covers, (std::vector<PictureSize>{{64, 48}}));
    EXPECT_EQ(sizes.base, (PictureSize{256, 192}));
    EXPECT_EQ(sizes.made, (PictureSize{64, 48}));
    EXPECT_EQ(reader.converted, (std::vector<PictureSize>{{64, 48}}));
    EXPECT_NE(stderrText.find("cannot apply it"), std::string::npos) << stderrText;
    EXPECT_EQ(loadBmpFile(dir / "out.bmp", "").width, 64);
    // Without a profile nothing is converted; without a screen the whole picture is asked for.
    useBase("plain.png", "ok 32x24");
    MutableWorld().screen = nullptr;
    MakePicture(dir / "out.bmp", sizes);
    EXPECT_EQ(reader.covers.back(), (PictureSize{0, 0}));
    EXPECT_EQ(reader.converted.size(), 1u);
}

// Without a screen (the headless maker on a machine without a display) the picture keeps its own size
// and the strip is placed for a screen of that size, whichever way the picture is made: decoded
// through the reader, or a BMP copied and patched.
TEST_F(MakerWithReader, WithoutAScreenThePictureKeepsItsSizeAndTheStripIsPlacedForIt) {
    MutableWorld().screen = nullptr;
    Settings.PrntPos = ppRight;
    Settings.XSpace = 10;
    Settings.YSpace = 2;
    const std::string bmp = base24(32, 24);
    const struct {
        const char* name;
        std::string bytes;
        Picture base;
    } cases[] = {{"small.png", "ok 32x24", reader.decode("ok 32x24", 0, 0).pictures.front()},
                 {"small.bmp", bmp, decodeBmp(bmp)}};
    for (const auto& c : cases) {
        useBase(c.name, c.bytes);
        MakeSizes sizes;
        MakePicture(std::nullopt, sizes);
        EXPECT_EQ(sizes.base, (PictureSize{32, 24})) << c.name;
        EXPECT_EQ(sizes.screen, (PictureSize{32, 24})) << c.name;
        EXPECT_EQ(sizes.made, (PictureSize{32, 24})) << c.name;
        const Picture made = loadBmpFile(dir / "RIMOK00.BMP", "");
        ASSERT_EQ(made.width, 32) << c.name;
        // Day 1 at x = 32 - 16/2 - 10 = 14, y = 2: inverted there, the picture as it was beside it.
        EXPECT_EQ(made.at(14, 2), c.base.at(14, 2) ^ 0x00FFFFFFu) << c.name;
        EXPECT_EQ(made.at(13, 2), c.base.at(13, 2)) << c.name;
    }
}

struct PathCase {
    std::string orgPath;
    std::string wallpaperPath;
    // A long path by its start and its length: the test's name would otherwise be as long.
    friend void PrintTo(const PathCase& c, std::ostream* os) {
        if (c.orgPath.size() > 40) {
            *os << c.orgPath.substr(0, 8) << "..." << c.orgPath.size() << "_bytes";
        } else {
            *os << c.orgPath;
        }
    }
};

class WallpaperPathFor : public ::testing::TestWithParam<PathCase> {};

TEST_P(WallpaperPathFor, FolderOfTheBasePicture) {
    StartUp(World{});
    Settings.OrgPath = Text(GetParam().orgPath);
    EXPECT_EQ(WallpaperPath().bytes(), GetParam().wallpaperPath);
}

// "\" and ":" are ordinary file-name characters here; only "/" ends a folder.
INSTANTIATE_TEST_SUITE_P(Cases, WallpaperPathFor,
                         ::testing::Values(PathCase{"/home/u/SEA.BMP", "/home/u/RIMOK00.BMP"},
                                           PathCase{"SEA.BMP", "RIMOK00.BMP"}, PathCase{"", "RIMOK00.BMP"},
                                           PathCase{"/SEA.BMP", "/RIMOK00.BMP"},
                                           PathCase{"A:SEA.BMP", "RIMOK00.BMP"},
                                           PathCase{"C:\\WINDOWS\\SEA.BMP", "RIMOK00.BMP"},
                                           // 表 is 0x95 0x5C; the folder ends at the "/" after it.
                                           PathCase{"/p/\x95\x5C/SEA.BMP", "/p/\x95\x5C/RIMOK00.BMP"},
                                           PathCase{"/" + std::string(242, 'd') + "/S.BMP",
                                                    "/" + std::string(242, 'd') + "/RIMOK00.BMP"}));

TEST(WallpaperPath, OneByteTooLongIsAnErrorNamingThePath) {
    StartUp(World{});
    const std::string folder = "/" + std::string(243, 'd') + "/";
    Settings.OrgPath = Text(folder + "S.BMP");
    const std::string full = folder + "RIMOK00.BMP";
    ASSERT_EQ(full.size(), 256u);
    EXPECT_EQ(messageOf([] { WallpaperPath(); }), formatMessage(msg::kPathTooLong, full));
}

struct ExtensionCase {
    std::string path;
    std::string extension;
    friend void PrintTo(const ExtensionCase& c, std::ostream* os) { *os << c.path; }
};

class ExtensionOf : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(ExtensionOf, AsTheLoaderSeesIt) {
    EXPECT_EQ(PictureExtension(Text(GetParam().path)).bytes(), GetParam().extension);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExtensionOf,
    ::testing::Values(ExtensionCase{"/a/sea.bmp", "BMP"}, ExtensionCase{"/a/SEA.BMP", "BMP"},
                      ExtensionCase{"/a/Sea.Ico", "ICO"}, ExtensionCase{"a.b.wmf", "WMF"},
                      ExtensionCase{"/a/SEA.JPEG", "JPEG"}, ExtensionCase{"/a/sea.jpeg", "JPEG"},
                      ExtensionCase{"/a/x.WebP", "WEBP"}, ExtensionCase{"/a/x.jpg", "JPG"},
                      ExtensionCase{"/a/x.tiff", "TIFF"}, ExtensionCase{"/a/x.jpeg2", ""},
                      ExtensionCase{"/a/x.Heic", "HEIC"}, ExtensionCase{"/a/x.heif", "HEIF"},
                      ExtensionCase{"/a/x.avif", "AVIF"}, ExtensionCase{"/a/x.svg", "SVG"},
                      ExtensionCase{"/a/x.html", ""}, ExtensionCase{"/a/SEA.", ""},
                      ExtensionCase{"/a/SEA", ""}, ExtensionCase{"/a.bmp/SEA", ""},
                      ExtensionCase{"/a/.bmp", "BMP"}, ExtensionCase{"x.j", "J"},
                      // A double-byte character is kept as it is, never upper-cased.
                      ExtensionCase{"x.\x82\x61", "\x82\x61"}, ExtensionCase{"", ""}));

}  // namespace
}  // namespace rimok
