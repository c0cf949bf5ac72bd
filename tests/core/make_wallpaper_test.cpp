// SPDX-License-Identifier: MIT
#include "core/maker/make_wallpaper.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "base/bmp.h"
#include "base/error.h"
#include "base/messages.h"
#include "core/ports/canvas.h"
#include "core/ports/installer.h"
#include "core/ports/picture_reader.h"
#include "core/ports/screen.h"
#include "core/settings/settings.h"
#include "core/settings/settings_file.h"
#include "core/state/world.h"
#include "tests/core/bmp_test_support.h"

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

// The base picture is read whole before the output replaces it.
TEST_F(Maker, TheOutputItselfCanBeTheBasePicture) {
    const std::string path = useBase("RIMOK00.BMP", base24(64, 48));
    for (int run = 0; run < 2; ++run) {
        MakeWallpaper();
        const Picture made = loadBmpFile(path, path);
        EXPECT_EQ(made.width, 64);
        EXPECT_EQ(made.height, 48);
    }
    EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"RIMOK.INI", "RIMOK00.BMP"}));
    EXPECT_EQ(installer.paths, (std::vector<std::string>{path, path}));
}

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
// half" decodes at half that size, as a JPEG reduced in the DCT, and "profile" gives it a colour
// profile, whose conversion is recorded.
class FakePictureReader : public PictureReader {
  public:
    std::string version() const override { return "fake 1"; }
    std::vector<Text> extensions() const override { return {Text("PNG"), Text("JPEG")}; }
    DecodedPicture decode(std::string_view file, int coverWidth, int coverHeight) const override {
        int w = 0, h = 0;
        const std::string text(file);
        if (std::sscanf(text.c_str(), "ok %dx%d", &w, &h) != 2) {
            fail(msg::kInvalidBitmap);
        }
        covers.push_back({coverWidth, coverHeight});
        DecodedPicture decoded;
        decoded.width = w;
        decoded.height = h;
        const int scale = text.find("half") != std::string::npos ? 2 : 1;
        decoded.picture.width = w / scale;
        decoded.picture.height = h / scale;
        decoded.picture.pixels.assign(static_cast<std::size_t>(w / scale) * (h / scale), 0xFF404040u);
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
    } cases[] = {{"small.png", "ok 32x24", reader.decode("ok 32x24", 0, 0).picture},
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
